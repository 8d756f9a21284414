// The refine-edge band and the band mix: the closed forms of the band
// weights on a straight edge and an isolated pixel, the inside limits of the
// three sample types, the band against scipy's exact Euclidean transform
// across work tiles of both sizes, the ramp of the colour difference and the
// mix weights, a transition at or below the threshold, shared tiles outside
// the band, and the flags.

#include "ChromaTestSupport.h"
#include "PythonOracle.h"
#include "WarningLog.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/resample/Resample.h"
#include "filter/refine/RefineBand.h"
#include "filter/refine/RefineKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_RefineEdge;

template <class T>
DataChannel uniformChannel(int w, int h, T v)
{
    return channelFrom(std::vector<T>(size_t(w) * h, v), w, h);
}

// The 8-bit fixture: foreground from column 50 on, and one isolated
// foreground pixel at (20, 30).
DataChannel edgeAndPixel(int w, int h)
{
    std::vector<std::uint8_t> m(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 50; x < w; ++x)
            m[size_t(y) * w + x] = 255;
    m[size_t(30) * w + 20] = 255;
    return channelFrom(m, w, h);
}

std::vector<std::uint16_t> bandOf(const DataChannel& mask, int radius)
{
    DataChannel band(mask.size(), ChannelType_UInt16);
    EXPECT_TRUE(makeRadiusMap(mask, band, radius, nullptr));
    return valuesOf<std::uint16_t>(band);
}

TEST(RefineBand, ClosedFormsOnEdgeAndPixel)
{
    const int w = 100, h = 90;
    const auto band = bandOf(edgeAndPixel(w, h), 10);
    auto at = [&](int x, int y) { return band[size_t(y) * w + x]; };
    for (int y : {0, 45, 89}) {
        EXPECT_EQ(at(50, y), 65535) << y; // the outline pixel
        EXPECT_EQ(at(49, y), 63700) << y; // distance 1, w = 0.9
        EXPECT_EQ(at(51, y), 63700) << y; // inside, distance 1
        EXPECT_EQ(at(45, y), 32768) << y; // w = 0.5: 0.5 x 65535
        EXPECT_EQ(at(40, y), 0) << y;     // at the radius
        EXPECT_EQ(at(61, y), 0) << y;
    }
    EXPECT_EQ(at(20, 30), 65535);
    for (IPoint n : {IPoint(19, 30), IPoint(21, 30), IPoint(20, 29), IPoint(20, 31)})
        EXPECT_EQ(at(n.x, n.y), 63700) << n.x << "," << n.y;
    // Diagonal neighbour: w = 1 - sqrt(2) / 10.
    const float wd = 1.0f - std::sqrt(2.0f / 100.0f);
    EXPECT_EQ(at(21, 31), std::uint16_t(std::trunc((3 * wd * wd - 2 * wd * wd * wd) * 65535.0f + 0.5f)));
}

TEST(RefineBand, TileSizeByRadius)
{
    const std::pair<int, int> cases[] = {{0, 512}, {10, 512}, {64, 512}, {65, 1024}, {250, 1024}};
    for (auto [radius, size] : cases)
        EXPECT_EQ(radiusMapTileSize(radius), size) << radius;
}

// Inside from 127 (8-bit), 32767 (16-bit), 0.5 (float): a left half at the
// limit has an outline, one just below it has none.
TEST(RefineBand, InsideLimitsOfSampleTypes)
{
    const int w = 90, h = 40;
    auto halfMask = [&](auto v) {
        using T = decltype(v);
        std::vector<T> m(size_t(w) * h, T(0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 45; ++x)
                m[size_t(y) * w + x] = v;
        return channelFrom(m, w, h);
    };
    struct Case {
        DataChannel mask;
        bool outline;
    };
    const Case cases[] = {
        {halfMask(std::uint8_t(127)), true},      {halfMask(std::uint8_t(126)), false},
        {halfMask(std::uint16_t(32767)), true},   {halfMask(std::uint16_t(32766)), false},
        {halfMask(0.5f), true},                   {halfMask(0.49999f), false},
    };
    for (const Case& c : cases) {
        const auto band = bandOf(c.mask, 6);
        EXPECT_EQ(band[size_t(20) * w + 44], c.outline ? 65535 : 0) << c.mask.type();
        EXPECT_EQ(band[size_t(20) * w + 47], c.outline ? 32768 : 0) << c.mask.type();
    }
}

TEST(RefineBand, EmptyUniformAndZeroRadius)
{
    const int w = 150, h = 100;
    // All zero: nothing to do, band 0 (an earlier content is cleared).
    DataChannel band = uniformChannel<std::uint16_t>(w, h, 777);
    EXPECT_TRUE(makeRadiusMap(uniformChannel<std::uint8_t>(w, h, 0), band, 10, nullptr));
    EXPECT_EQ(valuesOf<std::uint16_t>(band), std::vector<std::uint16_t>(size_t(w) * h, 0));
    // Uniformly inside: no outline.
    EXPECT_EQ(bandOf(uniformChannel<float>(w, h, 1.0f), 10), std::vector<std::uint16_t>(size_t(w) * h, 0));
    // Radius 0: no band at all, not even on the outline.
    EXPECT_EQ(bandOf(edgeAndPixel(w, h), 0), std::vector<std::uint16_t>(size_t(w) * h, 0));
    // Unusable sizes and types write nothing.
    DataChannel small = uniformChannel<std::uint16_t>(w - 1, h, 5);
    EXPECT_FALSE(makeRadiusMap(edgeAndPixel(w, h), small, 10, nullptr));
    EXPECT_EQ(valuesOf<std::uint16_t>(small)[0], 5);
    DataChannel wrongType = uniformChannel<std::uint8_t>(w, h, 5);
    EXPECT_FALSE(makeRadiusMap(edgeAndPixel(w, h), wrongType, 10, nullptr));
    EXPECT_FALSE(makeRadiusMap(DataChannel(), band, 10, nullptr));
}

const char* kBandScript = R"(
import sys
import numpy as np
from scipy import ndimage
vals = open(sys.argv[1]).read().split()
w, h, r = int(vals[0]), int(vals[1]), int(vals[2])
inside = np.array(vals[3:], dtype=np.int64).reshape(h, w) != 0
out = np.zeros_like(inside)
out[1:, :] |= ~inside[:-1, :]
out[:-1, :] |= ~inside[1:, :]
out[:, 1:] |= ~inside[:, :-1]
out[:, :-1] |= ~inside[:, 1:]
seeds = inside & out
d2, idx = ndimage.distance_transform_edt(~seeds, return_indices=True)
d2 = np.round(d2 * d2).astype(np.int64)
wgt = np.float32(1) - np.sqrt(d2.astype(np.float32) / np.float32(r * r))
s = (np.float32(3) * wgt * wgt - np.float32(2) * wgt * wgt * wgt) * np.float32(65535)
band = np.where(d2 < r * r, np.trunc(s + np.float32(0.5)), 0).astype(np.int64)
with open(sys.argv[2], "w") as f:
    f.write(" ".join(str(v) for v in band.ravel()) + "\n")
    f.write(" ".join(str(v) for v in d2.ravel()) + "\n")
)";

// Shapes with curves, corners, holes and isolated pixels, big enough for
// several work tiles (of 512 and of 1024 pixels); the band against the
// exact transform. The wavefront may give a pixel a slightly farther seed
// than the nearest one where the waves of several seeds meet: such pixels
// are few and their weight differs by little.
TEST(RefineBand, AgainstExactTransform)
{
    struct Case {
        int w, h, radius;
    };
    const Case cases[] = {{300, 200, 12}, {1200, 160, 8}, {1700, 150, 70}};
    for (const Case& c : cases) {
        std::vector<float> m(size_t(c.w) * c.h, 0.0f);
        std::vector<int> inside(m.size());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const double u = double(x) / c.w, v = double(y) / c.h;
                bool in = std::sin(u * 17.0) + std::cos(v * 9.0 + u * 5.0) > 0.6;
                in = in != ((x / 23 + y / 17) % 11 == 0);
                if ((x * 7919 + y * 104729) % 997 == 0)
                    in = !in;
                m[size_t(y) * c.w + x] = in ? 0.75f : 0.25f;
                inside[size_t(y) * c.w + x] = in;
            }
        const auto lines = FilterTest::runPythonOracle(
            kBandScript,
            [&](std::ostream& o) {
                o << c.w << " " << c.h << " " << c.radius << "\n";
                for (int v : inside)
                    o << v << " ";
            },
            "python3-scipy");
        ASSERT_EQ(lines.size(), 2u);
        const auto want = FilterTest::numbersOf<long long>(lines[0]);
        const auto got = bandOf(channelFrom(m, c.w, c.h), c.radius);
        ASSERT_EQ(want.size(), got.size());
        size_t same = 0, banded = 0;
        long long worst = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (want[i] != 0 || got[i] != 0)
                ++banded;
            same += (want[i] == got[i]) && (want[i] != 0 || got[i] != 0);
            // The wavefront never finds a nearer seed than the nearest one.
            ASSERT_LE(got[i], want[i]) << i % c.w << "," << i / c.w;
            worst = std::max(worst, want[i] - (long long)got[i]);
        }
        EXPECT_GT(banded, got.size() / 10) << c.w;
        // At most 1 % of the band differs, by at most 6 % of the code range.
        EXPECT_GE(same, banded * 99 / 100) << c.w;
        EXPECT_LT(worst, 4000) << c.w;
    }
}

// A radius so wide that the padded tiles exceed 32767 pixels: the weights
// still follow the distance to the one outline pixel.
TEST(RefineBand, RadiusBeyondSixteenBitCoordinates)
{
    const int w = 40000, radius = 20000;
    std::vector<std::uint8_t> m(size_t(w) * 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x <= 10; ++x)
            m[size_t(y) * w + x] = 255;
    const auto band = bandOf(channelFrom(m, w, 2), radius);
    for (int x : {0, 5, 10, 11, 5010, 10010, 20009, 20010, 39999}) {
        const float d = float(std::abs(x - 10));
        const float wgt = 1.0f - std::sqrt(d * d / float(radius * radius));
        const auto want = d >= radius ? 0 : std::uint16_t(std::trunc((3 * wgt * wgt - 2 * wgt * wgt * wgt) * 65535.0f + 0.5f));
        EXPECT_EQ(band[size_t(w) + x], want) << x;
    }
}

TEST(RefineBand, FlagsStopTheBand)
{
    const int w = 120, h = 90;
    for (int flag = 0; flag < 3; ++flag) {
        DataStorage::ProgressData progress;
        progress.reset();
        progress.cancel = flag == 1;
        progress.restart = flag == 2;
        DataChannel band(ISize(w, h), ChannelType_UInt16);
        EXPECT_EQ(makeRadiusMap(edgeAndPixel(w, h), band, 10, &progress), flag == 0);
        EXPECT_EQ(progress.stageDepth(), 0);
        if (flag == 0)
            EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);
    }
}

// ---- the band mix --------------------------------------------------------

// A 16-bit Lab image of one colour with test pixels in row 10 whose a and b
// differ from it; every other pixel is a sure-background seed, so the
// estimate behind each test pixel is the image colour itself.
constexpr std::uint16_t kL = 30000, kA = 32768, kB = 32768;
constexpr int kW = 140, kH = 70, kRow = 10;

struct MixPixel {
    int da, db;          // a and b codes above the background
    std::uint16_t band;  // band weight
    std::uint16_t plus;  // plus weight
    double mask;         // mask sample as a fraction
    int thres, trans;    // drop threshold and transition
    double expected;     // as a fraction of full scale
};

// Colour distance d in a/b units: codes = d x 65535 / 255.
constexpr int codes(double d)
{
    return int(d * 65535.0 / 255.0 + 0.5);
}

template <class T>
std::vector<T> runMix(const std::vector<MixPixel>& px, std::vector<T>* maskOut = nullptr)
{
    std::vector<std::uint16_t> L(size_t(kW) * kH, kL), A(L.size(), kA), B(L.size(), kB), band(L.size()),
        plus(L.size());
    constexpr double full = std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
    std::vector<T> mask(L.size(), T(0));
    // The thresholds differ per pixel: one run per distinct pair.
    std::vector<T> result(px.size());
    for (size_t k = 0; k < px.size(); ++k) {
        const size_t i = size_t(kRow) * kW + 5 + 2 * k;
        A[i] = std::uint16_t(kA + px[k].da);
        B[i] = std::uint16_t(kB + px[k].db);
        band[i] = px[k].band;
        plus[i] = px[k].plus;
        mask[i] = T(px[k].mask * full);
    }
    const PixelPlane lab = labPlane(L, A, B, kW, kH);
    const DataChannel m = channelFrom(mask, kW, kH);
    for (size_t k = 0; k < px.size(); ++k) {
        DataChannel out(ISize(kW, kH), m.type());
        EXPECT_TRUE(makeRadiusMix<T>(lab, 1, lab, m, channelFrom(band, kW, kH), channelFrom(plus, kW, kH), out,
                                     px[k].thres, px[k].trans, nullptr));
        result[k] = valuesOf<T>(out)[size_t(kRow) * kW + 5 + 2 * k];
    }
    if (maskOut)
        *maskOut = mask;
    return result;
}

const std::vector<MixPixel>& mixCases()
{
    static const std::vector<MixPixel> cases = {
        // The ends of the ramp, and a point on it (d = 16: v = 0.6).
        {codes(10), 0, 65535, 0, 0.0, 10, 20, 0.0},
        {codes(20), 0, 65535, 0, 0.0, 10, 20, 1.0},
        {codes(30), 0, 65535, 0, 0.0, 10, 20, 1.0},
        {codes(16), 0, 65535, 0, 0.0, 10, 20, 0.6},
        {codes(9.6), codes(12.8), 65535, 0, 0.0, 10, 20, 0.6}, // d = 16 from a and b
        // The plus weight alone does the same.
        {codes(16), 0, 0, 65535, 0.0, 10, 20, 0.6},
        // Both at half: w = 0.75.
        {codes(30), 0, 32768, 32768, 0.0, 10, 20, 0.75},
        // Mask 200 of 255 with w = 0.5 and alpha 0 keeps half of it.
        {0, 0, 32768, 0, 200.0 / 255.0, 10, 20, 100.0 / 255.0},
        // Negative thresholds: d = 0 is already above -10.
        {0, 0, 65535, 0, 0.0, -10, 10, 0.5},
        // Transition at the threshold: a ramp one unit wide.
        {codes(9), 0, 65535, 0, 0.0, 10, 10, 0.0},
        {codes(10.5), 0, 65535, 0, 0.0, 10, 10, 0.5},
        {codes(12), 0, 65535, 0, 0.0, 10, 10, 1.0},
        // Transition below the threshold: the same one-unit ramp.
        {codes(9), 0, 65535, 0, 0.0, 10, 5, 0.0},
        {codes(11.5), 0, 65535, 0, 0.0, 10, 5, 1.0},
    };
    return cases;
}

template <class T>
void checkMix(double tolerance)
{
    const auto& cases = mixCases();
    const auto got = runMix<T>(cases);
    constexpr double full = std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_NEAR(double(got[k]), cases[k].expected * full, tolerance * full)
            << "case " << k << " thres " << cases[k].thres << " trans " << cases[k].trans;
}

TEST(RefineMix, RampAndWeights8)
{
    checkMix<std::uint8_t>(0.6 / 255.0);
}

TEST(RefineMix, RampAndWeights16)
{
    checkMix<std::uint16_t>(0.002);
}

TEST(RefineMix, RampAndWeightsFloat)
{
    checkMix<float>(0.002);
}

// The exact rounding of the 8-bit instance on the cases whose value is not
// near a half.
TEST(RefineMix, EightBitRounding)
{
    const auto got = runMix<std::uint8_t>(mixCases());
    const int want[] = {0, 255, 255, 153, 153, 153, 191, 100, 128, 0, -1, 255, 0, 255};
    for (size_t k = 0; k < got.size(); ++k)
        if (want[k] >= 0)
            EXPECT_EQ(int(got[k]), want[k]) << "case " << k;
}

// Outside the band and the strokes the output keeps the mask's own tiles.
TEST(RefineMix, TilesOutsideBandAreShared)
{
    const int w = 200, h = 130;
    std::vector<std::uint8_t> mask(size_t(w) * h);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = std::uint8_t((i * 31) % 256);
    std::vector<std::uint16_t> band(mask.size(), 0), plus(mask.size(), 0);
    band[size_t(70) * w + 70] = 65535; // tile (1, 1)
    plus[size_t(10) * w + 150] = 1;    // tile (2, 0)
    std::vector<std::uint16_t> L(mask.size(), kL), A(mask.size(), kA), B(mask.size(), kB);
    const PixelPlane lab = labPlane(L, A, B, w, h);
    const DataChannel m = channelFrom(mask, w, h), bc = channelFrom(band, w, h), pc = channelFrom(plus, w, h);
    DataChannel out(ISize(w, h), ChannelType_UInt8);
    ASSERT_TRUE(makeRadiusMix<std::uint8_t>(lab, 1, lab, m, bc, pc, out, 10, 20, nullptr));
    for (int slot = 0; slot < m.tileCount(); ++slot) {
        const bool computed = slot == 1 * m.tilesX() + 1 || slot == 2;
        EXPECT_EQ(out.tileAt(slot) == m.tileAt(slot), !computed) << slot;
    }
    const auto values = valuesOf<std::uint8_t>(out);
    for (size_t i = 0; i < values.size(); ++i)
        if (i != size_t(70) * w + 70)
            ASSERT_EQ(values[i], mask[i]) << i;
    EXPECT_EQ(values[size_t(70) * w + 70], 0); // no colour difference: alpha 0
}

TEST(RefineMix, UnusableInputsLeaveOutputAlone)
{
    const int w = 90, h = 70;
    std::vector<std::uint16_t> L(size_t(w) * h, kL), A(L.size(), kA), B(L.size(), kB);
    const PixelPlane lab = labPlane(L, A, B, w, h);
    const DataChannel zero16 = uniformChannel<std::uint16_t>(w, h, 0);
    const DataChannel band = uniformChannel<std::uint16_t>(w, h, 65535);
    const DataChannel mask = uniformChannel<std::uint8_t>(w, h, 0);
    const DataChannel wide = uniformChannel<std::uint16_t>(w + 1, h, 0);
    auto untouched = [&](DataChannel& out) { return valuesOf<std::uint8_t>(out)[0] == 9; };
    {
        DataChannel out = uniformChannel<std::uint8_t>(w, h, 9);
        EXPECT_FALSE(makeRadiusMix<std::uint8_t>(lab, 1, lab, mask, wide, zero16, out, 10, 20, nullptr));
        EXPECT_TRUE(untouched(out));
    }
    {
        DataChannel out = uniformChannel<std::uint8_t>(w + 1, h, 9);
        EXPECT_FALSE(makeRadiusMix<std::uint8_t>(lab, 1, lab, mask, band, zero16, out, 10, 20, nullptr));
        EXPECT_TRUE(untouched(out));
    }
    {
        // A mask of another type than the instance.
        DataChannel out = uniformChannel<std::uint8_t>(w, h, 9);
        EXPECT_FALSE(makeRadiusMix<std::uint8_t>(lab, 1, lab, uniformChannel<float>(w, h, 0.0f), band, zero16, out,
                                                 10, 20, nullptr));
        EXPECT_TRUE(untouched(out));
    }
    {
        // Nothing on the background side: the estimate fails.
        FilterTest::Warnings warnings;
        DataChannel out = uniformChannel<std::uint8_t>(w, h, 9);
        EXPECT_FALSE(makeRadiusMix<std::uint8_t>(lab, 1, lab, uniformChannel<std::uint8_t>(w, h, 255), band, zero16,
                                                 out, 10, 20, nullptr));
        EXPECT_TRUE(untouched(out));
        EXPECT_EQ(warnings.count(QStringLiteral("cnt_reddish == 0, vMarkRed = eMarkZero\n")), 1);
    }
}

// The whole band step on the fixture, with a reduced Lab copy: the output
// differs from the mask only inside the band, and the flags stop it.
TEST(RefineMix, BandOfFixtureWithReduction)
{
    const int w = 260, h = 200, factor = 2;
    const DataChannel mask = edgeAndPixel(w, h);
    DataChannel band(mask.size(), ChannelType_UInt16);
    ASSERT_TRUE(makeRadiusMap(mask, band, 10, nullptr));
    // Image: dark background, light foreground, following the mask.
    const auto m = valuesOf<std::uint8_t>(mask);
    std::vector<std::uint16_t> L(m.size()), A(m.size(), kA), B(m.size(), kB);
    for (size_t i = 0; i < m.size(); ++i)
        L[i] = m[i] ? 50000 : (i % w == 49 ? 10000 + 9830 : 10000);
    const PixelPlane lab = labPlane(L, A, B, w, h);
    const ISize rs = reducedSize(lab.size(), factor);
    PixelPlane reduced(PixelFormat(0xE00, ChannelType_UInt16), rs);
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
        std::vector<std::uint16_t> v(size_t(rs.width) * rs.height);
        const auto full = valuesOf<std::uint16_t>(*lab.channel(id));
        for (int y = 0; y < rs.height; ++y)
            for (int x = 0; x < rs.width; ++x)
                v[size_t(y) * rs.width + x] = full[size_t(y * factor) * w + x * factor];
        reduced.setChannel(id, channelFrom(v, rs.width, rs.height));
    }
    const DataChannel plus = uniformChannel<std::uint16_t>(w, h, 0);
    DataChannel out(mask.size(), ChannelType_UInt8);
    DataStorage::ProgressData done;
    done.reset();
    ASSERT_TRUE(makeRadiusMix<std::uint8_t>(lab, factor, reduced, mask, band, plus, out, 5, 30, &done));
    EXPECT_NEAR(done.value.load(), 1.0, 1e-9);
    EXPECT_EQ(done.stageDepth(), 0);
    // The background plane shared the image's channels; the image is intact.
    EXPECT_EQ(valuesOf<std::uint16_t>(*lab.channel(ChannelId_L)), L);
    const auto o = valuesOf<std::uint8_t>(out);
    const auto b = valuesOf<std::uint16_t>(band);
    int changed = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        if (b[i] == 0)
            ASSERT_EQ(o[i], m[i]) << i;
        changed += o[i] != m[i];
    }
    // Far from the background colour inside the band: the foreground stays
    // full, and the background pixels of the band stay at 0. Column 49 is
    // 15 units from the background: alpha 0.4 of the ramp from 5 to 30,
    // mixed by the band weight 63700 with the mask's 0.
    for (int y = 0; y < h; y += 7) {
        EXPECT_EQ(o[size_t(y) * w + 52], 255) << y;
        EXPECT_EQ(o[size_t(y) * w + 45], 0) << y;
        EXPECT_EQ(o[size_t(y) * w + 49], 99) << y;
    }
    EXPECT_EQ(changed, h);
    for (int flag = 1; flag < 3; ++flag) {
        DataStorage::ProgressData progress;
        progress.reset();
        (flag == 1 ? progress.cancel : progress.restart) = true;
        EXPECT_FALSE(makeRadiusMix<std::uint8_t>(lab, factor, reduced, mask, band, plus, out, 5, 30, &progress));
        EXPECT_EQ(progress.stageDepth(), 0);
    }
}

// A red disc with a soft rim (6 pixels wide) on a green screen, masked
// crudely by a hard disc through the middle of the rim: inside the band the
// refined mask follows the colour. Pure screen becomes 0, pure disc full, the
// rim rises with the disc's share, and the whole band is nearer the true
// share than the crude mask was.
TEST(RefineMix, GreenScreenRimFollowsTheColour)
{
    const int w = 200, h = 180;
    const int bg[3] = {0, 177, 64}, disc[3] = {220, 30, 30};
    auto share = [&](int x, int y) {
        const double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
        return std::clamp((66.0 - r) / 6.0, 0.0, 1.0);
    };
    std::vector<std::uint8_t> rgb[3], crude(size_t(w) * h);
    for (auto& c : rgb)
        c.resize(crude.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const double s = share(x, y);
            for (int k = 0; k < 3; ++k)
                rgb[k][i] = std::uint8_t(std::lround(s * disc[k] + (1 - s) * bg[k]));
            crude[i] = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < 63.0 ? 255 : 0;
        }
    PixelPlane image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                     ChannelType_UInt8, ISize(w, h));
    image.setChannel(ChannelId_Red, channelFrom(rgb[0], w, h));
    image.setChannel(ChannelId_Green, channelFrom(rgb[1], w, h));
    image.setChannel(ChannelId_Blue, channelFrom(rgb[2], w, h));
    PixelPlane lab(PixelFormat(0xE00, ChannelType_UInt16), ISize(w, h));
    lab.convertFrom(image, IRect(0, 0, w, h), IPoint(0, 0));

    // The distance of the disc colour from the screen, in the ramp's units.
    const auto L = valuesOf<std::uint16_t>(*lab.channel(ChannelId_L));
    const auto A = valuesOf<std::uint16_t>(*lab.channel(ChannelId_A));
    const auto B = valuesOf<std::uint16_t>(*lab.channel(ChannelId_B));
    const size_t centre = size_t(h / 2) * w + w / 2, corner = 0;
    const double full = std::sqrt(std::pow((double(L[centre]) - L[corner]) * 100.0 / 65535.0, 2) +
                                  std::pow((double(A[centre]) - A[corner]) * 255.0 / 65535.0, 2) +
                                  std::pow((double(B[centre]) - B[corner]) * 255.0 / 65535.0, 2));
    ASSERT_GT(full, 50.0);

    const DataChannel mask = channelFrom(crude, w, h);
    DataChannel band(mask.size(), ChannelType_UInt16);
    ASSERT_TRUE(makeRadiusMap(mask, band, 10, nullptr));
    DataChannel out(mask.size(), ChannelType_UInt8);
    ASSERT_TRUE(makeRadiusMix<std::uint8_t>(lab, 1, lab, mask, band, uniformChannel<std::uint16_t>(w, h, 0), out, 2,
                                            int(full) - 2, nullptr));
    const auto o = valuesOf<std::uint8_t>(out);
    const auto bw = valuesOf<std::uint16_t>(band);
    double crudeError = 0, refinedError = 0;
    int inBand = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const double s = share(x, y);
            if (bw[i] == 0) {
                ASSERT_EQ(o[i], crude[i]);
                continue;
            }
            ++inBand;
            crudeError += std::abs(crude[i] - 255.0 * s);
            refinedError += std::abs(o[i] - 255.0 * s);
            // Near the crude edge the band weight is almost 1, so the ramp
            // decides alone.
            if (bw[i] > 60000 && s == 0.0)
                EXPECT_LE(o[i], 10) << x << "," << y;
            if (bw[i] > 60000 && s == 1.0)
                EXPECT_GE(o[i], 245) << x << "," << y;
        }
    // Along a ray through the rim, the refined mask rises with the share.
    const int y = h / 2;
    for (int x = w / 2 + 57; x < w / 2 + 68; ++x)
        EXPECT_GE(o[size_t(y) * w + x], o[size_t(y) * w + x + 1]) << x;
    ASSERT_GT(inBand, 1000);
    EXPECT_LT(refinedError, 0.35 * crudeError) << refinedError / inBand << " vs " << crudeError / inBand;
}

} // namespace

// A stroke's mix upscales the background estimate only on the tiles it
// computes; the mask is byte for byte the one the whole upscale gives, at
// the reduction factors of large pictures (2 and 3). The picture: a
// textured disc over a gradient, the mask the disc, a short plus stroke
// over part of its outline and a narrow band round all of it.
class RefineMixTiles : public ::testing::TestWithParam<ISize> {};

TEST_P(RefineMixTiles, LimitedUpscaleGivesTheWholeMask)
{
    const int w = GetParam().width, h = GetParam().height;
    const int factor = reductionFactor(GetParam());
    ASSERT_GE(factor, 2);
    const size_t n = size_t(w) * h;
    std::vector<std::uint16_t> L(n), A(n), B(n), band(n, 0), plus(n, 0);
    std::vector<std::uint8_t> mask(n, 0);
    const double cx = 0.45 * w, cy = 0.5 * h, r = 0.3 * h;
    std::uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24) - 128;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const double d = std::hypot(x - cx, y - cy);
            const bool in = d < r;
            mask[i] = in ? 255 : 0;
            L[i] = std::uint16_t(std::clamp((in ? 20000 : 40000 + 6 * x) + 40 * noise(), 0, 65535));
            A[i] = std::uint16_t(std::clamp((in ? 50000 : 30000 + 5 * y) + 30 * noise(), 0, 65535));
            B[i] = std::uint16_t(std::clamp(32768 + 20 * noise(), 0, 65535));
            if (std::abs(d - r) < 3)
                band[i] = 40000;
            if (std::abs(d - r) < 12 && x > cx + 0.5 * r && y < cy)
                plus[i] = 65535;
        }
    const PixelPlane lab = labPlane(L, A, B, w, h);
    const ISize reduced = reducedSize(GetParam(), factor);
    PixelPlane labReduced(PixelFormat(0xE00, ChannelType_UInt16), reduced);
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
        ASSERT_TRUE(reduceByInteger(*labReduced.channelForWrite(id), *lab.channel(id),
                                    IRect(0, 0, reduced.width, reduced.height), IRect(0, 0, w, h), nullptr));
    }
    const DataChannel m = channelFrom(mask, w, h), bc = channelFrom(band, w, h), pc = channelFrom(plus, w, h);
    DataChannel limited(ISize(w, h), ChannelType_UInt8), whole(ISize(w, h), ChannelType_UInt8);
    ASSERT_TRUE(makeRadiusMix<std::uint8_t>(lab, factor, labReduced, m, bc, pc, limited, 0, 50, nullptr));
    ASSERT_TRUE(makeRadiusMix<std::uint8_t>(lab, factor, labReduced, m, bc, pc, whole, 0, 50, nullptr, true));
    const auto a = valuesOf<std::uint8_t>(limited), b = valuesOf<std::uint8_t>(whole);
    size_t changed = 0;
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(a[i], b[i]) << "pixel " << i % w << ", " << i / w;
        changed += a[i] != mask[i];
    }
    EXPECT_GT(changed, 0u) << "the fixture re-estimates nothing";
}

// 2200 x 1400: factor 2; 3300 x 2200: factor 3.
INSTANTIATE_TEST_SUITE_P(Factors, RefineMixTiles, ::testing::Values(ISize(2200, 1400), ISize(3300, 2200)));
