// The second step's alpha pyramid and matting affinities: the reductions and
// the expansion against plain-array models on sizes that straddle tile
// borders and odd sides, the weights against a numpy model written apart,
// the sweep order, non-finite inputs, the whole two-level solve against an
// exact scipy sparse solve of the same linear system, and cancel.

#include "PythonOracle.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/mask/Step2Pyramid.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using DataStorage::ChannelType_Float;
using DataStorage::ChannelType_UInt8;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// The channel set of the Lab planes these tests build. kLabIds lists the same three channels in
// the order of the interleaved arrays, so index c there and component c of a pixel have to stay in
// step.
constexpr std::uint32_t kLab = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
constexpr ChannelId kLabIds[3] = {ChannelId_L, ChannelId_A, ChannelId_B};

// Builds a channel from a row-major array with no padding between rows. values must hold width *
// height elements, because setData gets only a pointer and a row length in bytes. An empty array
// skips the copy, so a level without pixels, such as the 0 x 10 half of a 1 x 20 image, can be
// built too.
template <typename T>
DataChannel channelOf(const ISize& size, const std::vector<T>& values)
{
    DataChannel c(size, DataStorage::channelTypeOf<T>());
    if (!values.empty())
        DataStorage::setData(c, IRect(0, 0, size.width, size.height), values.data(), unsigned(size.width * sizeof(T)));
    return c;
}

// The inverse of channelOf: copies the whole channel into a row-major array without row padding,
// so pixel (x, y) is element y * width + x. A channel without pixels gives an empty vector and is
// not read.
template <typename T>
std::vector<T> valuesOf(const DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    if (!v.empty())
        DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

// Interleaved L, a, b per pixel.
PixelPlane labPlane(const ISize& size, const std::vector<float>& lab)
{
    PixelPlane p(kLab, ChannelType_Float, size);
    const std::size_t n = std::size_t(size.width) * size.height;
    for (int c = 0; c < 3; ++c) {
        // Takes component c out of the interleaved input: pixel i has its L, a and b at 3 * i, 3 *
        // i + 1 and 3 * i + 2.
        std::vector<float> plain(n);
        for (std::size_t i = 0; i < n; ++i)
            plain[i] = lab[3 * i + c];
        *p.channelForOverwrite(kLabIds[c]) = channelOf(size, plain);
    }
    return p;
}

// Step2::runValues() is one shared object that the affinity and sweep calls depend on, so a test
// sets it before calling them rather than rely on what an earlier test left. The defaults are a
// window of 3 and 24 weights per pixel, and the literal 24, 96 and slot numbers further down hold
// for them alone.
void useDefaultRunValues()
{
    Step2Params params;
    params.SetDefaults();
    Step2::runValues() = Step2::computeRunValues(params);
}

// ---- plain-array models of the reductions and the expansion

struct Arrays
{
    // One level as plain row-major arrays of w * h entries. free holds 1 for a pixel to be solved
    // and 0 for a fixed one.
    int w, h;
    std::vector<float> alpha, plane;
    std::vector<std::uint8_t> free;
};

// The same seed gives the same arrays, so a failing size fails again in the same way. Fixed pixels
// get an alpha of exactly 0 or 1 and free ones a value in between, which makes a mix-up of the two
// groups show in the averages. A freeShare of 0 leaves no pixel free, since no draw is below 0.
Arrays randomArrays(int w, int h, unsigned seed, double freeShare)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> any(0.0f, 1.0f);
    Arrays a{w, h, {}, {}, {}};
    for (int i = 0; i < w * h; ++i) {
        const bool free = any(rng) < freeShare;
        a.free.push_back(free ? 1 : 0);
        a.alpha.push_back(free ? any(rng) : (any(rng) < 0.5f ? 0.0f : 1.0f));
        a.plane.push_back(any(rng));
    }
    return a;
}

// Binomial weights that add up to 16. They are powers of two, so dividing by 16 loses nothing.
constexpr int kBin[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

struct Reduced
{
    std::vector<std::uint8_t> free;
    std::vector<float> alpha, plane;
};

// Coarse pixel (x, y) is centred on fine pixel (2x + 1, 2y + 1), and a coarse side is half the
// fine side rounded down. The left and upper neighbours at 2x and 2y therefore always exist; only
// the right or lower ones can be missing, and only on an even side. At width 10 the last coarse
// column 4 centres on 9 and would need column 10; at width 9 the last one, column 3, centres on 7
// and finds column 8.
Reduced reduceModel(const Arrays& a)
{
    const int cw = a.w / 2, ch = a.h / 2;
    Reduced r;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            // Starts with all bits set and is ANDed with the 0 or 1 of each neighbour inside the
            // image. The centre is always inside, so the result is 1 when all of those neighbours
            // are free and 0 as soon as one is fixed.
            std::uint8_t all = 0xff;
            double fs = 0, fw = 0, ls = 0, lw = 0;
            const int cx = 2 * x + 1, cy = 2 * y + 1;
            const float c = a.plane[cy * a.w + cx];
            double p = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = cx + dx, sy = cy + dy;
                    const double wgt = kBin[dy + 1][dx + 1] / 16.0;
                    if (sx >= a.w || sy >= a.h) {
                        // For the plane a missing neighbour counts with the centre's value, which
                        // keeps the weights at a total of 1. The continue leaves it out of the
                        // free map and of both alpha sums, whose totals fw and lw shrink
                        // accordingly.
                        p += wgt * c;
                        continue;
                    }
                    const int i = sy * a.w + sx;
                    all &= a.free[i];
                    p += wgt * a.plane[i];
                    (a.free[i] ? ls : fs) += wgt * a.alpha[i];
                    (a.free[i] ? lw : fw) += wgt;
                }
            r.free.push_back(all);
            // Fixed pixels take precedence: if one lies under the kernel, the free alphas, which
            // are only guesses, do not count at all. The free average is used when no fixed pixel
            // is there, and lw is then above 0 because the centre itself contributes 4/16.
            r.alpha.push_back(float(fw > 0 ? fs / fw : ls / lw));
            r.plane.push_back(float(p));
        }
    return r;
}

// Only free pixels take a value from the coarse level; fixed ones keep their fine alpha. Coarse
// column cx sits at fine column 2cx + 1, so an odd fine column lies right on a coarse one (5 on
// 2), while an even one lies midway between two (4 between 1 and 2). The same holds for rows,
// which gives a plain mean of one, two or four coarse pixels.
std::vector<float> expandModel(const std::vector<float>& fine, const std::vector<std::uint8_t>& free, int w, int h,
                               const std::vector<float>& coarse, int cw, int ch)
{
    std::vector<float> out = fine;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!free[y * w + x])
                continue;
            // The -99 stands in for the second index of an odd coordinate and fails the range test
            // below, as does an index off either end of the coarse level. The mean is then taken
            // over the pixels that remain.
            std::vector<float> around;
            for (int cy : {y / 2, (y & 1) ? -99 : y / 2 - 1})
                for (int cx : {x / 2, (x & 1) ? -99 : x / 2 - 1})
                    if (cx >= 0 && cy >= 0 && cx < cw && cy < ch)
                        around.push_back(coarse[cy * cw + cx]);
            double s = 0;
            for (float v : around)
                s += v;
            // Without a coarse neighbour the pixel keeps its fine value. This happens when a
            // coarse side is 0, as for an image one pixel wide.
            if (!around.empty())
                out[y * w + x] = float(s / around.size());
        }
    return out;
}

// ---- reductions and expansion

struct SizeCase
{
    int w, h;
    double freeShare;
};

class PyramidSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PyramidSizes, ReductionsMatchTheArrayModel)
{
    const SizeCase c = GetParam();
    const Arrays a = randomArrays(c.w, c.h, unsigned(c.w * 1000 + c.h), c.freeShare);
    const ISize size(c.w, c.h);
    const DataChannel free = channelOf(size, a.free), alpha = channelOf(size, a.alpha), plane = channelOf(size, a.plane);
    DataChannel rf, ra, rp;
    ASSERT_TRUE(Step2::TileReduceFreeMap(rf, free));
    ASSERT_TRUE(Step2::TileReduceAlpha(ra, alpha, free));
    ASSERT_TRUE(Step2::TileReducePlaneChannel(rp, plane));
    // Integer division, so 9 x 9 gives 4 x 4 and 1 x 20 gives 0 x 10. In the latter case the loop
    // below has no turns and the test covers just the sizes, the types and the empty free map; the
    // remainders by half.width in the messages are then never evaluated.
    const ISize half(c.w / 2, c.h / 2);
    EXPECT_EQ(rf.size(), half);
    EXPECT_EQ(ra.size(), half);
    EXPECT_EQ(rp.size(), half);
    EXPECT_EQ(rf.type(), ChannelType_UInt8);
    EXPECT_EQ(ra.type(), ChannelType_Float);
    const Reduced m = reduceModel(a);
    EXPECT_EQ(valuesOf<std::uint8_t>(rf), m.free);
    const auto got = valuesOf<float>(ra), gotPlane = valuesOf<float>(rp);
    ASSERT_EQ(got.size(), m.alpha.size());
    // The model sums in double and rounds to float once at the end, so a small tolerance leaves
    // room for another order or precision of the sums. The free map, being a logical result, is
    // compared exactly above.
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_NEAR(got[i], m.alpha[i], 2e-6f) << "alpha at " << i % half.width << "," << i / half.width;
        ASSERT_NEAR(gotPlane[i], m.plane[i], 2e-6f) << "plane at " << i % half.width << "," << i / half.width;
    }
}

TEST_P(PyramidSizes, ExpansionMatchesTheArrayModel)
{
    const SizeCase c = GetParam();
    const Arrays fine = randomArrays(c.w, c.h, unsigned(c.w + 77 * c.h), c.freeShare);
    const int cw = c.w / 2, ch = c.h / 2;
    // The coarse values come from the plane array, not from alpha: they are spread over 0..1,
    // whereas half of the alphas would be 0 or 1 and could hide a wrong neighbour. The coarse free
    // map plays no part in the expansion.
    const Arrays coarse = randomArrays(std::max(cw, 0), std::max(ch, 0), 5u, 0.5);
    DataChannel alpha = channelOf(ISize(c.w, c.h), fine.alpha);
    const DataChannel free = channelOf(ISize(c.w, c.h), fine.free);
    const DataChannel coarseAlpha = channelOf(ISize(cw, ch), coarse.plane);
    ASSERT_TRUE(Step2::TileExpandAlpha(alpha, free, coarseAlpha));
    const auto want = expandModel(fine.alpha, fine.free, c.w, c.h, coarse.plane, cw, ch);
    const auto got = valuesOf<float>(alpha);
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-6f) << "at " << i % c.w << "," << i / c.w;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PyramidSizes,
                         ::testing::Values(SizeCase{9, 9, 0.7}, SizeCase{10, 10, 0.7}, SizeCase{11, 8, 0.5},
                                           SizeCase{1, 20, 0.8}, SizeCase{130, 67, 0.9}, SizeCase{129, 131, 0.4},
                                           SizeCase{64, 64, 1.0}, SizeCase{200, 70, 0.0}));

TEST(Step2Pyramid, ReductionEdgesOfEvenSizes)
{
    // 10 x 10: the last coarse column and row lack their right and lower
    // neighbours; the plane counts the centre there, alpha leaves them out.
    std::vector<float> plane(100);
    // Each pixel holds its own column number, so a reduced value reads as the weighted mean of the
    // columns used.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            plane[y * 10 + x] = float(x);
    DataChannel rp;
    ASSERT_TRUE(Step2::TileReducePlaneChannel(rp, channelOf(ISize(10, 10), plane)));
    const auto p = valuesOf<float>(rp);
    // Coarse column 0 centres on x = 1 with all its neighbours present, and on a ramp the
    // symmetric weights give back the centre.
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    // Column 4 centres on x = 9: (4 * 9 + 2 * (9 + 8 + 9 + 9) + 8 + 9 + 8 + 9) / 16.
    EXPECT_FLOAT_EQ(p[4], (36.0f + 70.0f + 34.0f) / 16.0f);

    // A free centre among fixed pixels of alpha 1 gives exactly 1, whatever
    // the free value.
    std::vector<std::uint8_t> free(81, 0);
    std::vector<float> alpha(81, 1.0f);
    // Pixel (1, 1) is the centre of coarse pixel (0, 0). Its weight of 4/16 drops out, and the
    // eight fixed neighbours give 0.75 / 0.75. Sixteenths are exact in binary, which is why the
    // check below can ask for equality.
    free[1 * 9 + 1] = 1;
    alpha[1 * 9 + 1] = 0.3f;
    DataChannel ra;
    ASSERT_TRUE(Step2::TileReduceAlpha(ra, channelOf(ISize(9, 9), alpha), channelOf(ISize(9, 9), free)));
    EXPECT_EQ(valuesOf<float>(ra)[0], 1.0f);

    // A one-pixel-wide free band has no free pixel on the coarse level.
    std::vector<std::uint8_t> band(81, 0);
    // Column 3 is the very centre of coarse column 1, the best place such a band can have. Columns
    // 2 and 4 are fixed, however, and one fixed pixel under the kernel is enough to make the
    // coarse pixel fixed.
    for (int y = 0; y < 9; ++y)
        band[y * 9 + 3] = 1;
    DataChannel rf;
    ASSERT_TRUE(Step2::TileReduceFreeMap(rf, channelOf(ISize(9, 9), band)));
    const auto f = valuesOf<std::uint8_t>(rf);
    EXPECT_TRUE(std::all_of(f.begin(), f.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST(Step2Pyramid, OddWidthLastColumnTakesTheColumnToItsLeft)
{
    // Width 9: coarse width 4; fine column 8 (even) has no coarse column 4.
    const int w = 9, h = 6;
    std::vector<float> coarse(4 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            coarse[y * 4 + x] = float(10 * x + y);
    // The start value of -1 lies below every coarse value, so a pixel the expansion passes over
    // stands out. The coarse values 10x + y encode their own position: an expected mean tells
    // which pixels were read, as 5.5 = (11 + 1 + 10 + 0) / 4 does for (2, 2).
    DataChannel alpha = channelOf(ISize(w, h), std::vector<float>(w * h, -1.0f));
    ASSERT_TRUE(Step2::TileExpandAlpha(alpha, channelOf(ISize(w, h), std::vector<std::uint8_t>(w * h, 1)),
                                       channelOf(ISize(4, 3), coarse)));
    const auto a = valuesOf<float>(alpha);
    EXPECT_FLOAT_EQ(a[1 * w + 8], 30.0f);        // (8, 1): coarse (3, 0) alone
    EXPECT_FLOAT_EQ(a[2 * w + 8], 30.5f);        // (8, 2): coarse (3, 1) and (3, 0)
    EXPECT_FLOAT_EQ(a[0 * w + 0], 0.0f);         // (0, 0): coarse (0, 0) alone
    EXPECT_FLOAT_EQ(a[2 * w + 2], 5.5f);         // (2, 2): the four around
    EXPECT_FLOAT_EQ(a[5 * w + 5], 22.0f);        // (5, 5): coarse (2, 2)
}

// ---- weights against numpy, the exact solve against scipy

const char* const kOracle = R"PY(
import sys
import numpy as np
src, dst = sys.argv[1], sys.argv[2]
with open(src) as f:
    w, h, win, eps = f.readline().split()
    w, h, win, eps = int(w), int(h), int(win), float(eps)
    vals = np.array([float(v) for v in f.read().split()])
n_pix = w * h
lab = vals[:3 * n_pix].reshape(h, w, 3)
free = vals[3 * n_pix:4 * n_pix].reshape(h, w) != 0
alpha = vals[4 * n_pix:5 * n_pix].reshape(h, w) if len(vals) >= 5 * n_pix else np.zeros((h, w))
r = win // 2
R = 2 * r
side = 2 * R + 1
kol = side * side - 1
W = {}
for ky in range(h):
    for kx in range(w):
        ys = range(max(ky - r, 0), min(ky + r, h - 1) + 1)
        xs = range(max(kx - r, 0), min(kx + r, w - 1) + 1)
        pts = [(y, x) for y in ys for x in xs]
        if not any(free[p] for p in pts):
            continue
        n = len(pts)
        X = np.array([lab[p] for p in pts])
        mu = X.mean(axis=0)
        D = X - mu
        S = D.T @ D / n + np.eye(3) * (eps / n)
        M = np.linalg.inv(S) if abs(np.linalg.det(S)) >= 1e-20 else np.eye(3)
        A = 1.0 + D @ M @ D.T
        for a, pi in enumerate(pts):
            if not free[pi]:
                continue
            row = W.setdefault(pi, np.zeros((side, side)))
            for b, pj in enumerate(pts):
                if a != b:
                    row[pj[0] - pi[0] + R, pj[1] - pi[1] + R] += A[a, b] / n
out = []
for (y, x), row in sorted(W.items()):
    s = row.sum()
    row = row / s if np.isfinite(s) and s > 1e-6 else np.full(row.shape, 1.0 / kol)
    W[(y, x)] = row
    flat = np.delete(row.reshape(-1), side * R + R)
    out.append('w %d %d ' % (x, y) + ' '.join(repr(float(v)) for v in flat))
if len(sys.argv) > 3:
    import scipy.sparse as sp
    import scipy.sparse.linalg as spl
    idx = {p: k for k, p in enumerate(sorted(W))}
    rows, cols, data = [], [], []
    rhs = np.zeros(len(idx))
    for p, k in idx.items():
        rows.append(k); cols.append(k); data.append(1.0)
        for dy in range(-R, R + 1):
            for dx in range(-R, R + 1):
                q = (p[0] + dy, p[1] + dx)
                if (dy or dx) and 0 <= q[0] < h and 0 <= q[1] < w:
                    wq = W[p][dy + R, dx + R]
                    if q in idx:
                        rows.append(k); cols.append(idx[q]); data.append(-wq)
                    else:
                        rhs[k] += wq * alpha[q]
    A = sp.csr_matrix((data, (rows, cols)), shape=(len(idx), len(idx)))
    sol = spl.spsolve(A.tocsc(), rhs)
    for p, k in idx.items():
        out.append('a %d %d %r' % (p[1], p[0], float(sol[k])))
with open(dst, 'w') as f:
    f.write('\n'.join(out) + '\n')
)PY";

// The script's answer, sorted by pixel. Pixels are keyed (x, y), although the script itself works
// in (row, column).
struct OracleResult
{
    // One entry for each free pixel: its normalised weights in rows from the top left neighbour,
    // with the pixel itself left out, which is the slot order of the weight channel.
    std::map<std::pair<int, int>, std::vector<double>> weights; // (x, y) -> slotValues
    // Filled only when a solve was asked for. Each free pixel gives one equation: its alpha minus
    // the weighted alphas of its free neighbours equals the weighted sum of its fixed neighbours.
    std::map<std::pair<int, int>, double> exact;
};

// Writes the problem as text, runs the script and reads its lines back. Window size and epsilon
// come from the current Step2::runValues(), so these must still be the ones the tested call ran
// with. alpha may be empty when solve is false; the script then sees fewer than five values per
// pixel and puts zeros in its place.
OracleResult runOracle(int w, int h, const std::vector<float>& lab, const std::vector<std::uint8_t>& free,
                       const std::vector<float>& alpha, bool solve)
{
    const auto lines = FilterTest::runPythonOracle(
        kOracle,
        [&](std::ostream& f) {
            // Nine significant digits are enough to bring any finite float back unchanged, so the
            // script starts from the same inputs as the code under test.
            f.precision(9);
            f << w << ' ' << h << ' ' << Step2::runValues().window_size << ' '
              << double(Step2::runValues().epsilon2) << '\n';
            for (float v : lab)
                f << v << ' ';
            // A uint8_t would be written as a character, hence the cast to int.
            for (auto v : free)
                f << int(v) << ' ';
            for (float v : alpha)
                f << v << ' ';
        },
        "python3-numpy and python3-scipy", solve ? " solve" : "");
    OracleResult r;
    // Each line is a letter, x, y and then numbers up to its end: all the weights of a pixel after
    // w, one solved alpha after a. at(0) throws if an alpha line carries no number.
    for (const std::string& line : lines) {
        std::istringstream s(line);
        char kind;
        int x, y;
        s >> kind >> x >> y;
        double v;
        std::vector<double> values;
        while (s >> v)
            values.push_back(v);
        if (kind == 'w')
            r.weights[{x, y}] = values;
        else
            r.exact[{x, y}] = values.at(0);
    }
    return r;
}

// A pixel's weights are one channel element of kol floats, so a 1 x 1 rect fetches them all. The
// count is read from the current run values and has to match the one the channel was built with.
std::vector<float> slotsAt(const DataChannel& weights, int x, int y)
{
    const int kol = Step2::runValues().kol_weights;
    std::vector<float> v(kol);
    DataStorage::getData(weights, IRect(x, y, x + 1, y + 1), v.data(), unsigned(kol * sizeof(float)));
    return v;
}

TEST(Step2Affinity, ConstantColourGivesSharedWindowCounts)
{
    // Sigma = 0: the regulariser alone leaves det far below 1e-20, M is the
    // identity and every window adds 1/n to each pair it holds.
    useDefaultRunValues();
    const ISize size(7, 6);
    // With zero covariance the matrix is epsilon / n on the diagonal. For a full window that is
    // 1e-7 / 9, about 1.1e-8, and its cube of about 1.4e-24 is below the 1e-20 limit.
    std::vector<float> lab(std::size_t(size.width) * size.height * 3, 0.5f);
    std::vector<std::uint8_t> free(std::size_t(size.width) * size.height, 1);
    DataChannel weights;
    ASSERT_TRUE(Step2::TileGetAffinityWeights(weights, labPlane(size, lab), channelOf(size, free)));
    // 24 weights of 4 bytes each.
    EXPECT_EQ(weights.elementSize(), 96);
    // Inside: 9 windows of 8 pairs each; the neighbour (dx, dy) shares
    // (3 - |dx|) (3 - |dy|) of them.
    const auto inner = slotsAt(weights, 3, 3);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (!dx && !dy)
                continue;
            // s numbers the 5 x 5 neighbourhood in rows, with the pixel itself at 12. That place
            // has no slot, so later neighbours move down by one: (1, 0) has s = 13 and slot 12,
            // and (2, 2) has s = 24 and slot 23. The expected weight of (1, 0) is 2 * 3 / 72.
            const int s = (dy + 2) * 5 + dx + 2, slot = s < 12 ? s : s - 1;
            EXPECT_NEAR(inner[slot], (3 - std::abs(dx)) * (3 - std::abs(dy)) / 72.0, 1e-7) << dx << "," << dy;
        }
    // The corner: windows of 4, 6, 6 and 9 pixels.
    const auto corner = slotsAt(weights, 0, 0);
    // A direct neighbour shares all four windows that reach the corner. A neighbour two columns or
    // rows away is in just the windows of 6 and 9 pixels, and (2, 2) in the one of 9. In units of
    // 1/36 these are 25, 10 and 4, with a sum of 3 * 25 + 4 * 10 + 4 = 119, so the weight of (1,
    // 0) is 25/119, about 0.21.
    const double right = 1 / 4.0 + 1 / 6.0 + 1 / 6.0 + 1 / 9.0; // (1, 0), likewise (0, 1) and (1, 1)
    const double far = 1 / 6.0 + 1 / 9.0;                       // (2, 0), (0, 2), (2, 1), (1, 2)
    const double sum = 3 * right + 4 * far + 1 / 9.0;
    EXPECT_NEAR(corner[12], right / sum, 1e-6); // (1, 0)
    EXPECT_NEAR(corner[17], right / sum, 1e-6); // (1, 1)
    EXPECT_NEAR(corner[13], far / sum, 1e-6);   // (2, 0)
    EXPECT_NEAR(corner[23], 1 / 9.0 / sum, 1e-6); // (2, 2)
    EXPECT_EQ(corner[0], 0.0f); // above-left: outside the image
}

struct WeightCase
{
    int w, h;
    double freeShare;
    int windowSize;
};

class AffinityOracle : public ::testing::TestWithParam<WeightCase> {};

TEST_P(AffinityOracle, WeightsMatchNumpy)
{
    const WeightCase c = GetParam();
    Step2Params params;
    params.SetDefaults();
    params.window_size = c.windowSize;
    // Replaces the shared run values for this test; the oracle below reads them too. They are set
    // back to the defaults at the end.
    Step2::runValues() = Step2::computeRunValues(params);
    const ISize size(c.w, c.h);
    std::mt19937 rng(unsigned(c.w * 31 + c.h));
    std::uniform_real_distribution<float> any(0.0f, 1.0f);
    std::vector<float> lab(std::size_t(c.w) * c.h * 3);
    // Smooth colours with noise, and a flat patch where M falls back to the
    // identity.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int k = 0; k < 3; ++k) {
                // Windows centred at x and y up to 3 lie wholly in this 5 x 5 patch and have no
                // colour variance at all. Those centred just outside mix flat and varied pixels.
                const bool flat = x < 5 && y < 5;
                lab[3 * (y * c.w + x) + k] =
                    flat ? 0.25f : 0.5f + 0.3f * std::sin(0.2f * x + k) * std::cos(0.15f * y) + 0.05f * any(rng);
            }
    std::vector<std::uint8_t> free(std::size_t(c.w) * c.h);
    for (auto& f : free)
        f = any(rng) < c.freeShare ? 1 : 0;
    // Makes sure that at least one pixel is free whatever the draws, so checked cannot stay 0. The
    // pixel's windows also lie entirely in the flat patch, so the fallback to the identity is
    // exercised every time.
    free[0] = 1;
    DataChannel weights;
    ASSERT_TRUE(Step2::TileGetAffinityWeights(weights, labPlane(size, lab), channelOf(size, free)));
    const OracleResult o = runOracle(c.w, c.h, lab, free, {}, false);
    int checked = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const auto got = slotsAt(weights, x, y);
            // For a fixed pixel the lookup finds nothing and the iterator must not be read. The
            // branch below deals with such pixels first and asks for all-zero weights.
            const auto it = o.weights.find({x, y});
            if (!free[y * c.w + x]) {
                ASSERT_TRUE(std::all_of(got.begin(), got.end(), [](float v) { return v == 0.0f; }))
                    << "fixed pixel " << x << "," << y << " carries weights";
                continue;
            }
            ASSERT_NE(it, o.weights.end());
            ASSERT_EQ(it->second.size(), got.size());
            // The bound grows with the weight and never drops below 2e-4, because the script works
            // in double throughout and the weights here are floats.
            for (std::size_t k = 0; k < got.size(); ++k)
                ASSERT_NEAR(got[k], it->second[k], 2e-4 * (1 + std::fabs(it->second[k])))
                    << "pixel " << x << "," << y << " slot " << k;
            ++checked;
        }
    EXPECT_GT(checked, 0);
    useDefaultRunValues();
}

// 70 x 66 spreads over four tiles, so windows cross their borders and the common corner; the other
// two sizes fit into one tile. With a share of 1.0 the whole 9 x 9 image is meant to be free.
INSTANTIATE_TEST_SUITE_P(Sizes, AffinityOracle,
                         ::testing::Values(WeightCase{13, 11, 0.5, 3}, WeightCase{70, 66, 0.3, 3},
                                           WeightCase{9, 9, 1.0, 3}));

TEST(Step2Affinity, NonFiniteColoursLeaveFiniteWeightsAndAlpha)
{
    useDefaultRunValues();
    // 3e38 is itself finite, but doubling it already passes the largest float of about 3.4e38, so
    // it tests overflow where the other two test values that are not finite from the start.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
        const ISize size(12, 12);
        std::vector<float> lab(12 * 12 * 3, 0.5f);
        for (int i = 0; i < 12 * 12; ++i)
            lab[3 * i] = 0.1f + 0.005f * float(i);
        // The bad colour sits at (5, 5), inside the free band of columns 3 to 8. It enters the
        // windows centred at 4 to 6, and through them the weights of pixels 3 to 7 in both
        // directions, which is the square checked below.
        lab[3 * (5 * 12 + 5)] = bad;
        std::vector<std::uint8_t> free(144, 0);
        std::vector<float> alpha(144, 0.0f);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                free[y * 12 + x] = x >= 3 && x < 9;
                alpha[y * 12 + x] = x >= 9 ? 1.0f : x >= 3 ? 0.5f : 0.0f;
            }
        DataChannel weights;
        const DataChannel freeMap = channelOf(size, free);
        ASSERT_TRUE(Step2::TileGetAffinityWeights(weights, labPlane(size, lab), freeMap));
        for (int y = 3; y < 8; ++y)
            for (int x = 3; x < 8; ++x)
                for (float v : slotsAt(weights, x, y))
                    ASSERT_TRUE(std::isfinite(v)) << "weight of " << x << "," << y << " with colour " << bad;
        DataChannel a = channelOf(size, alpha);
        // Many sweeps, because a single non-finite alpha would spread to its neighbours with each
        // one and be easy to miss after the first.
        for (int s = 0; s < 20; ++s)
            ASSERT_TRUE(Step2::TileRelaxAlpha(a, weights, freeMap));
        for (float v : valuesOf<float>(a))
            ASSERT_TRUE(std::isfinite(v)) << "colour " << bad;
    }
}

// ---- the sweep

// The affinities and the sweeps as they ran on one thread, written out
// plainly: every window with a free pixel, tile after tile and inside a tile
// in rows, adds its terms into the weights of its free pixels; every free
// pixel's sum is then normalised; a sweep visits the tiles in the same order
// and each free pixel reads its neighbours as they stand. The pool's gather
// and waves must give these floats bit for bit (ILVEX_OVERRIDE_THREADS
// varies the pool in the quality tests), on sizes whose windows and
// neighbourhoods cross tile borders and corners.
TEST(Step2Affinity, PoolGivesTheSequentialWeightsAndSweeps)
{
    constexpr int T = DataStorage::TileSize;
    // 197 x 141 has 4 x 3 tiles. 65 x 300 leaves a second tile column one pixel wide, so a
    // neighbourhood reaches across it to the image edge. 130 x 2 is lower than a window, which is
    // then cut off at the top or the bottom everywhere.
    for (const ISize size : {ISize(197, 141), ISize(65, 300), ISize(130, 2)}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        useDefaultRunValues();
        const Step2::RunValues& rv = Step2::runValues();
        const int w = size.width, h = size.height;
        const int r = rv.window_size / 2, R = rv.new_window_size / 2, side = rv.new_window_size;
        const int kol = rv.kol_weights;
        std::mt19937 rng{unsigned(size.width)};
        std::uniform_real_distribution<float> any(0.0f, 1.0f);
        std::vector<float> lab(std::size_t(w) * h * 3), alpha(std::size_t(w) * h);
        for (auto& v : lab)
            v = any(rng);
        std::vector<std::uint8_t> free(alpha.size());
        for (std::size_t i = 0; i < free.size(); ++i) {
            free[i] = any(rng) < 0.6f ? 1 : 0;
            alpha[i] = free[i] ? 0.5f : (any(rng) < 0.5f ? 0.0f : 1.0f);
        }
        // Index of the neighbour (dx, dy) among the weights. With R = 2 and side = 5 the centre c
        // is 12 and is skipped, so (-1, 0) gives 11 and (1, 0) gives 12.
        auto slot = [&](int dx, int dy) {
            const int s = (dy + R) * side + (dx + R), c = R * (side + 1);
            return s < c ? s : s - 1;
        };
        std::vector<float> model(alpha.size() * kol, 0.0f);
        // The order of the windows is part of the expected result. Float additions rounded in
        // another order can differ in the last bit, and the comparison below allows no difference.
        for (int ty = 0; ty * T < h; ++ty)
            for (int tx = 0; tx * T < w; ++tx)
                for (int ky = ty * T; ky < std::min(h, ty * T + T); ++ky)
                    for (int kx = tx * T; kx < std::min(w, tx * T + T); ++kx) {
                        const int x0 = std::max(kx - r, 0), x1 = std::min(kx + r, w - 1);
                        const int y0 = std::max(ky - r, 0), y1 = std::min(ky + r, h - 1);
                        bool anyFree = false;
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x)
                                anyFree = anyFree || free[std::size_t(y) * w + x];
                        // A window without a free pixel would add nothing, since terms are stored
                        // for free pixels only.
                        if (!anyFree)
                            continue;
                        // The pixel count after clipping at the image edge: 9 inside, 6 at a side
                        // and 4 in a corner of a large image with the default window. It divides
                        // the mean, the covariance, the regulariser and every term.
                        const int n = (x1 - x0 + 1) * (y1 - y0 + 1);
                        auto px = [&](int x, int y) { return lab.data() + 3 * (std::size_t(y) * w + x); };
                        double mu[3] = {0.0, 0.0, 0.0};
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x)
                                for (int c = 0; c < 3; ++c)
                                    mu[c] += px(x, y)[c];
                        for (double& m : mu)
                            m /= n;
                        double S[3][3] = {};
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x) {
                                const double d[3] = {px(x, y)[0] - mu[0], px(x, y)[1] - mu[1], px(x, y)[2] - mu[2]};
                                for (int i = 0; i < 3; ++i)
                                    for (int j = 0; j < 3; ++j)
                                        S[i][j] += d[i] * d[j];
                            }
                        // The division is done in float and widened afterwards. Dividing in double
                        // would give slightly different bits.
                        const double reg = double(rv.epsilon2 / float(n));
                        for (int i = 0; i < 3; ++i) {
                            for (int j = 0; j < 3; ++j)
                                S[i][j] /= n;
                            S[i][i] += reg;
                        }
                        // The cofactor inverse, the identity when nearly singular.
                        const double c00 = S[1][1] * S[2][2] - S[1][2] * S[2][1];
                        const double c01 = S[1][2] * S[2][0] - S[1][0] * S[2][2];
                        const double c02 = S[1][0] * S[2][1] - S[1][1] * S[2][0];
                        const double det = S[0][0] * c00 + S[0][1] * c01 + S[0][2] * c02;
                        double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                        // A NaN determinant also fails this comparison and leaves the identity in
                        // place.
                        if (std::fabs(det) >= 1e-20) {
                            M[0][0] = c00 / det;
                            M[1][0] = c01 / det;
                            M[2][0] = c02 / det;
                            M[0][1] = (S[0][2] * S[2][1] - S[0][1] * S[2][2]) / det;
                            M[1][1] = (S[0][0] * S[2][2] - S[0][2] * S[2][0]) / det;
                            M[2][1] = (S[0][1] * S[2][0] - S[0][0] * S[2][1]) / det;
                            M[0][2] = (S[0][1] * S[1][2] - S[0][2] * S[1][1]) / det;
                            M[1][2] = (S[0][2] * S[1][0] - S[0][0] * S[1][2]) / det;
                            M[2][2] = (S[0][0] * S[1][1] - S[0][1] * S[1][0]) / det;
                        }
                        for (int iy = y0; iy <= y1; ++iy)
                            for (int ix = x0; ix <= x1; ++ix) {
                                if (!free[std::size_t(iy) * w + ix])
                                    continue;
                                const double d[3] = {px(ix, iy)[0] - mu[0], px(ix, iy)[1] - mu[1],
                                                     px(ix, iy)[2] - mu[2]};
                                // v is M times the deviation of pixel i. It does not depend on j,
                                // so it is worked out once and reused for every partner in the
                                // window.
                                double v[3];
                                for (int a = 0; a < 3; ++a)
                                    v[a] = M[a][0] * d[0] + M[a][1] * d[1] + M[a][2] * d[2];
                                float* wi = model.data() + (std::size_t(iy) * w + ix) * kol;
                                for (int jy = y0; jy <= y1; ++jy)
                                    for (int jx = x0; jx <= x1; ++jx)
                                        if (jx != ix || jy != iy) {
                                            const float* pj = px(jx, jy);
                                            const double dot = (pj[0] - mu[0]) * v[0] + (pj[1] - mu[1]) * v[1]
                                                               + (pj[2] - mu[2]) * v[2];
                                            // The term is 1 + (pj - mu) M (pi - mu), divided by n.
                                            // The sum is formed in double, rounded to float,
                                            // divided in float and added in float; moving a cast
                                            // changes the result. Neighbours share several
                                            // windows, hence the +=.
                                            wi[slot(jx - ix, jy - iy)] += float(1.0 + dot) / float(n);
                                        }
                            }
                    }
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (!free[i])
                continue;
            float* wi = model.data() + i * kol;
            // Summed in float in slot order, again for the sake of equal bits. Terms can be
            // negative, so the sum may be tiny or below zero.
            float sum = 0.0f;
            for (int k = 0; k < kol; ++k)
                sum += wi[k];
            // Dividing makes the weights add up to about 1. A sum that is NaN, infinite or at most
            // 1e-6 cannot serve as a divisor, and the pixel then gives each slot the same share,
            // 1/24 by default. The sum was taken before this loop, so overwriting the slots does
            // not disturb it.
            for (int k = 0; k < kol; ++k)
                wi[k] = std::isfinite(sum) && sum > 1e-6f ? wi[k] / sum : 1.0f / float(kol);
        }
        DataChannel weights;
        const DataChannel freeMap = channelOf(size, free);
        ASSERT_TRUE(Step2::TileGetAffinityWeights(weights, labPlane(size, lab), freeMap));
        std::vector<float> got(model.size());
        DataStorage::getData(weights, IRect(0, 0, w, h), got.data(), unsigned(w * kol * sizeof(float)));
        // Fixed pixels are compared as well: the model leaves their slots at 0.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], model[i]) << "pixel " << i / kol << ", slot " << i % kol;

        DataChannel a = channelOf(size, alpha);
        // The channel and the model array both carry their result into the next sweep. Comparing
        // after each one names the first sweep that goes wrong.
        for (int sweep = 0; sweep < 3; ++sweep) {
            ASSERT_TRUE(Step2::TileRelaxAlpha(a, weights, freeMap));
            for (int ty = 0; ty * T < h; ++ty)
                for (int tx = 0; tx * T < w; ++tx)
                    for (int y = ty * T; y < std::min(h, ty * T + T); ++y)
                        for (int x = tx * T; x < std::min(w, tx * T + T); ++x) {
                            const std::size_t i = std::size_t(y) * w + x;
                            if (!free[i])
                                continue;
                            // alpha is read and written in place: neighbours visited earlier in
                            // this sweep contribute their new values, later ones their old values.
                            // Neighbours beyond the image edge are skipped.
                            float sigma = 0.0f;
                            for (int ny = std::max(y - R, 0); ny <= std::min(y + R, h - 1); ++ny)
                                for (int nx = std::max(x - R, 0); nx <= std::min(x + R, w - 1); ++nx)
                                    if (nx != x || ny != y)
                                        sigma += model[i * kol + slot(nx - x, ny - y)] * alpha[std::size_t(ny) * w + nx];
                            // An over-relaxed step: the pixel moves 1.5 times the way from its old
                            // value to the weighted mean. With a mean of 0.8 and an old value of
                            // 0.5 it becomes 1.2 - 0.25 = 0.95. Nothing is clamped here, so values
                            // may leave 0..1 between sweeps.
                            const float next = 1.5f * sigma - 0.5f * alpha[i];
                            // An update that is not finite is dropped and the old alpha stays, so
                            // one bad sum cannot spread.
                            if (std::isfinite(next))
                                alpha[i] = next;
                        }
            const auto sweptAlpha = valuesOf<float>(a);
            for (std::size_t i = 0; i < alpha.size(); ++i)
                ASSERT_EQ(sweptAlpha[i], alpha[i]) << "sweep " << sweep << ", pixel " << i;
        }
    }
    useDefaultRunValues();
}

TEST(Step2Affinity, SweepUsesValuesUpdatedEarlierInTheSweep)
{
    // Weights towards one neighbour only: alpha = 1.5 x (2/3) x neighbour
    // - 0.5 x old. Pointing left, each pixel reads its new left neighbour,
    // so one sweep carries the fixed 1 along the whole row, across tile
    // borders; pointing right, only the last free pixel meets the fixed 1.
    useDefaultRunValues();
    const int w = 140;
    const ISize size(w, 1);
    struct Case
    {
        // Slot 11 is the left neighbour and slot 12 the right one. In the first case all 139 free
        // pixels follow the fixed pixel at x = 0. In the second only x = 138 does, since every
        // other pixel reads its right neighbour before that one has changed.
        int slot, fixedX;
        int changed; // free pixels that reach 1
    } cases[] = {{11, 0, w - 1}, {12, w - 1, 1}};
    for (const Case& c : cases) {
        std::vector<float> alpha(w, 0.0f);
        std::vector<std::uint8_t> free(w, 1);
        alpha[c.fixedX] = 1.0f;
        free[c.fixedX] = 0;
        std::vector<float> slotValues(std::size_t(w) * 24, 0.0f);
        // The old alpha is 0, so a weight of 2/3 makes the new value equal to the neighbour's: 1.5
        // * (2/3) * 1 = 1. The weights are set by hand and deliberately do not add up to 1.
        for (int x = 0; x < w; ++x)
            if (free[x])
                slotValues[std::size_t(x) * 24 + c.slot] = 2.0f / 3.0f;
        // The channel type of a weight element is its size in bytes, 24 floats of 4 bytes.
        DataChannel weights(size, DataStorage::ChannelType(96));
        DataStorage::setData(weights, IRect(0, 0, w, 1), slotValues.data(), unsigned(w * 96));
        DataChannel a = channelOf(size, alpha);
        ASSERT_TRUE(Step2::TileRelaxAlpha(a, weights, channelOf(size, free)));
        const auto got = valuesOf<float>(a);
        int reached = 0;
        for (int x = 0; x < w; ++x)
            if (free[x]) {
                reached += std::fabs(got[x] - 1.0f) < 1e-5f;
                // No value in between is allowed. The tolerance covers the rounding of 2/3, which
                // can add up along 139 pixels.
                ASSERT_TRUE(got[x] == 0.0f || std::fabs(got[x] - 1.0f) < 1e-5f) << x;
            }
        EXPECT_EQ(reached, c.changed) << "slot " << c.slot;
        EXPECT_EQ(got[c.fixedX], 1.0f);
    }
}

TEST(Step2Affinity, OverflowingSweepKeepsTheOldValue)
{
    useDefaultRunValues();
    const ISize size(6, 6);
    // One term is 3e38 * 0.75 = 2.25e38, and two of them already exceed the float range. Even a
    // corner pixel has eight neighbours, so the sum overflows everywhere and each pixel has to
    // keep its 0.75.
    std::vector<float> slotValues(36 * 24, 3e38f);
    DataChannel weights(size, DataStorage::ChannelType(96));
    DataStorage::setData(weights, IRect(0, 0, 6, 6), slotValues.data(), 6 * 96);
    DataChannel a = channelOf(size, std::vector<float>(36, 0.75f));
    ASSERT_TRUE(Step2::TileRelaxAlpha(a, weights, channelOf(size, std::vector<std::uint8_t>(36, 1))));
    for (float v : valuesOf<float>(a))
        EXPECT_EQ(v, 0.75f);
}

// ---- the whole solve

struct Composite
{
    // One test image: lab is interleaved, alpha holds the start values and free marks the pixels
    // to be solved.
    ISize size;
    std::vector<float> lab, alpha;
    std::vector<std::uint8_t> free;
};

// A soft-edged disc of one colour field over another; the pixels within
// band / 2 of the edge are free and start at 0.5.
Composite composite(int side, double radius, double band, unsigned seed)
{
    Composite c{ISize(side, side), {}, {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The signed distance of the pixel's centre from the edge of the disc, negative
            // inside.
            const double r = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) - radius;
            // The true coverage falls from 1 at r = -1.5 to 0 at r = 1.5. It only mixes the
            // colours; the tests compare with the exact solution of the linear system, not with
            // this value.
            const double a = std::clamp(0.5 - r / 3.0, 0.0, 1.0);
            // The foreground changes with x and the background with y, so neither side is a single
            // constant colour.
            const float fg[3] = {0.8f, 0.3f + 0.002f * x, 0.6f}, bg[3] = {0.2f + 0.003f * y, 0.55f, 0.35f};
            for (int k = 0; k < 3; ++k)
                c.lab.push_back(float(a * fg[k] + (1 - a) * bg[k]) + noise(rng));
            const bool free = std::fabs(r) <= band / 2;
            c.free.push_back(free ? 1 : 0);
            c.alpha.push_back(free ? 0.5f : (r < 0 ? 1.0f : 0.0f));
        }
    return c;
}

struct Gap
{
    double max = 0, mean = 0;
};

// Runs the whole solve on a copy of the image, checks what must hold for any input and returns the
// distance to the exact solution over the free pixels. The size, the free map and the fixed alphas
// have to come back unchanged, and every alpha has to lie in 0..1.
Gap solveAndCompare(const Composite& c)
{
    useDefaultRunValues();
    DataChannel free = channelOf(c.size, c.free), alpha = channelOf(c.size, c.alpha);
    Step2::TileBuildPyramidAndGetAlpha(labPlane(c.size, c.lab), free, alpha);
    EXPECT_EQ(alpha.size(), c.size);
    EXPECT_EQ(valuesOf<std::uint8_t>(free), c.free);
    const auto got = valuesOf<float>(alpha);
    const OracleResult o = runOracle(c.size.width, c.size.height, c.lab, c.free, c.alpha, true);
    Gap g;
    int n = 0;
    for (int y = 0; y < c.size.height; ++y)
        for (int x = 0; x < c.size.width; ++x) {
            const std::size_t i = std::size_t(y) * c.size.width + x;
            EXPECT_TRUE(got[i] >= 0.0f && got[i] <= 1.0f) << x << "," << y << ": " << got[i];
            if (!c.free[i]) {
                EXPECT_EQ(got[i], c.alpha[i]) << "fixed pixel " << x << "," << y;
                continue;
            }
            // The weights can be negative, so the exact solution may leave 0..1; it is clamped
            // because the result it is compared with has to stay in that range. at() finds every
            // free pixel, since the window centred on the pixel itself already gives it weights.
            const double exact = std::clamp(o.exact.at({x, y}), 0.0, 1.0);
            const double d = std::fabs(got[i] - exact);
            g.max = std::max(g.max, d);
            g.mean += d;
            ++n;
        }
    // Avoids dividing by 0 when the image has no free pixel; both gaps are then 0.
    g.mean /= std::max(n, 1);
    return g;
}

TEST(Step2Pyramid, TwentyAndTwentySweepsStayNearTheExactSolveOnNarrowBands)
{
    // With a side of 48 the solve has two levels. The narrowest band frees just the pixels within
    // half a pixel of the edge, the widest those within 3, so a fixed pixel is never far away and
    // tight bounds are reasonable.
    for (double band : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
        const Gap g = solveAndCompare(composite(48, 14.0, band, unsigned(band * 10)));
        std::printf("band %.0f px: sweep gap max %.4f mean %.5f\n", band, g.max, g.mean);
        EXPECT_LT(g.max, 0.05) << "band " << band;
        EXPECT_LT(g.mean, 0.01) << "band " << band;
    }
}

TEST(Step2Pyramid, SweepGapOnAWideBandIsReported)
{
    // Free pixels in the middle of this band are about 15 pixels away from the nearest fixed one.
    // No limit is set on the gap, which is printed and recorded; the checks inside solveAndCompare
    // still apply.
    const Gap g = solveAndCompare(composite(96, 30.0, 30.0, 3u));
    std::printf("band 30 px: sweep gap max %.4f mean %.5f\n", g.max, g.mean);
    RecordProperty("gap_max_30px", std::to_string(g.max));
    RecordProperty("gap_mean_30px", std::to_string(g.mean));
}

TEST(Step2Pyramid, SmallAndThinImagesSolveOnOneLevel)
{
    // 8 x 8 and 1 x 20 have no coarse level; the solve still keeps fixed
    // pixels and stays in [0, 1].
    for (const ISize size : {ISize(8, 8), ISize(1, 20), ISize(20, 1)}) {
        useDefaultRunValues();
        const int n = size.width * size.height;
        std::vector<float> lab(std::size_t(n) * 3), alpha(n);
        std::vector<std::uint8_t> free(n);
        for (int i = 0; i < n; ++i) {
            lab[3 * i] = float(i) / float(n);
            lab[3 * i + 1] = lab[3 * i + 2] = 0.5f;
            // The first and the last pixel in row order are fixed, at 1 and 0. In 8 x 8 these are
            // opposite corners, in the thin images the two ends.
            free[i] = i > 0 && i < n - 1;
            alpha[i] = i == 0 ? 1.0f : i == n - 1 ? 0.0f : 0.5f;
        }
        DataChannel f = channelOf(size, free), a = channelOf(size, alpha);
        Step2::TileBuildPyramidAndGetAlpha(labPlane(size, lab), f, a);
        const auto got = valuesOf<float>(a);
        // Stops the test on a wrong size, because the next lines index the first and last element.
        ASSERT_EQ(int(got.size()), n);
        EXPECT_EQ(got[0], 1.0f);
        EXPECT_EQ(got[n - 1], 0.0f);
        for (float v : got)
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
    }
}

TEST(Step2Pyramid, CancelStopsAfterTheCurrentTile)
{
    useDefaultRunValues();
    const Composite c = composite(140, 40.0, 8.0, 9u);
    DataStorage::ProgressData progress(true);
    progress.setTotal(1000000);
    // Cancel is set before any work begins, so each call below meets it at its first check.
    progress.cancel.store(true);
    // The Step2 calls below take no progress argument, so this scope is what connects them with
    // the cancelled progress. It has to live until the end of the test.
    Step1::RunningScope running(&progress, {});

    // The whole solve: the caller's channels stay empty.
    DataChannel free = channelOf(c.size, c.free), alpha = channelOf(c.size, c.alpha);
    Step2::TileBuildPyramidAndGetAlpha(labPlane(c.size, c.lab), free, alpha);
    EXPECT_EQ(free.size(), ISize(0, 0));
    EXPECT_EQ(alpha.size(), ISize(0, 0));

    // One level's affinities and a sweep stop after their first tile: no
    // pixel beyond it changes.
    free = channelOf(c.size, c.free);
    alpha = channelOf(c.size, c.alpha);
    DataChannel weights;
    // The call gives up early, so weights is incomplete from here on. The sweep gets it all the
    // same and must report the cancel too.
    EXPECT_FALSE(Step2::TileGetAffinityWeights(weights, labPlane(c.size, c.lab), free));
    EXPECT_FALSE(Step2::TileRelaxAlpha(alpha, weights, free));
    const auto got = valuesOf<float>(alpha);
    // The disc is centred at 70, so many free pixels lie outside the first 64 x 64 tile and would
    // show a sweep that went on. The first tile itself is not checked, as it may have changed.
    for (int y = 0; y < c.size.height; ++y)
        for (int x = 0; x < c.size.width; ++x)
            if (x >= 64 || y >= 64) {
                ASSERT_EQ(got[std::size_t(y) * c.size.width + x], c.alpha[std::size_t(y) * c.size.width + x]);
            }

    // Every reduction and the expansion stop as well.
    DataChannel out;
    EXPECT_FALSE(Step2::TileReduceFreeMap(out, free));
    EXPECT_FALSE(Step2::TileReduceAlpha(out, alpha, free));
    EXPECT_FALSE(Step2::TileReducePlaneChannel(out, alpha));
    EXPECT_FALSE(Step2::TileExpandAlpha(alpha, free, out));
}

} // namespace
