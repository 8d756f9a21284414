// The chroma-key alpha kernels on the shared tile walk: the ends of the
// threshold and transition, ties between keys, the uniform shortcut against
// the pixel path, edge tiles, keyness, the adapt-keys pass, and a numpy
// reference of the Lab distances on random pixels.

#include "ChromaTestSupport.h"
#include "PythonOracle.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/processing/ProcessTiles.h"
#include "filter/chroma/ChromaKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_ChromaKey;

// Each entry is L, a, b in 16-bit codes. The count is reset first, so a second call replaces the
// keys. The caller keeps the list within the size of the key arrays.
void setKeys(sKeyParams& p, std::initializer_list<std::array<float, 3>> keys)
{
    p.keyCount = 0;
    for (const auto& k : keys) {
        p.keyL[p.keyCount] = k[0];
        p.keyA[p.keyCount] = k[1];
        p.keyB[p.keyCount] = k[2];
        ++p.keyCount;
    }
}

// Runs the alpha kernel over the whole plane and returns alpha together with the nearest-key
// index. T picks both the kernel's variant and the type of the alpha channel, which have to agree.
template <class T>
std::pair<std::vector<T>, std::vector<std::uint8_t>> classic(const PixelPlane& lab, const sKeyParams& p)
{
    DataChannel alpha(lab.size(), typeOf<T>());
    DataChannel keys(lab.size(), ChannelType_UInt8);
    sCalcAlpha<T> job(lab, alpha, keys, p);
    processTiles(job, lab.rect(), nullptr);
    return {valuesOf<T>(alpha), valuesOf<std::uint8_t>(keys)};
}

// One row of pixels at A offsets d from the key (L and B at the key).
PixelPlane offsetsRow(const std::vector<float>& d, float kL, float kA, float kB)
{
    const int n = int(d.size());
    std::vector<std::uint16_t> L(n, std::uint16_t(kL)), A(n), B(n, std::uint16_t(kB));
    // With luminance switched off, the distance to the key is just the size of d. The sum has to
    // stay within 0 to 65535 to fit the code.
    for (int i = 0; i < n; ++i)
        A[size_t(i)] = std::uint16_t(kA + d[size_t(i)]);
    return labPlane(L, A, B, n, 1);
}

TEST(ChromaAlpha, ThresholdAndTransitionEnds)
{
    sKeyParams p;
    setKeys(p, {{30000, 20000, 40000}});
    p.threshold = 1000;
    p.transition = 3000;
    p.lumaMode = 0;
    // Alpha is (distance - 1000) / (3000 - 1000), clamped to 0 and 1: a distance of 2000 gives
    // 0.5, which is 127.5 in 8 bits and rounds to 128.
    const PixelPlane lab = offsetsRow({0, 999, 1000, 2000, 3000, 3001, 10000}, 30000, 20000, 40000);
    const auto [a8, k8] = classic<std::uint8_t>(lab, p);
    EXPECT_EQ(a8, (std::vector<std::uint8_t>{0, 0, 0, 128, 255, 255, 255}));
    const auto [af, kf] = classic<float>(lab, p);
    EXPECT_FLOAT_EQ(af[2], 0.0f);
    EXPECT_FLOAT_EQ(af[3], 0.5f);
    EXPECT_FLOAT_EQ(af[4], 1.0f);
    const auto [a16, k16] = classic<std::uint16_t>(lab, p);
    EXPECT_EQ(a16[3], 32768); // 32767.5 rounded half away from zero
    EXPECT_EQ(a16[4], 65535);
}

TEST(ChromaAlpha, TransitionAtThresholdIsAStep)
{
    sKeyParams p;
    setKeys(p, {{30000, 20000, 40000}});
    p.threshold = 1000;
    p.transition = 1000; // no finite ramp: taken as one code wide
    p.lumaMode = 0;
    // The plain ramp formula would divide by 0 here. Offsets 1000 and 1001 sit on either side of
    // the jump.
    const PixelPlane lab = offsetsRow({0, 1000, 1001, 5000}, 30000, 20000, 40000);
    const auto [a, k] = classic<float>(lab, p);
    EXPECT_EQ(a, (std::vector<float>{0, 0, 1, 1}));
}

TEST(ChromaAlpha, TieGoesToTheLowerKeyAndLuminanceCounts)
{
    sKeyParams p;
    // Keys 1 and 2 equally far from the pixel (A 20000 +- 500); key 0 far away.
    setKeys(p, {{0, 60000, 60000}, {0, 19500, 40000}, {0, 20500, 40000}});
    p.threshold = 0;
    p.transition = 16383.75f;
    p.lumaMode = 1;
    // Pixel 1 differs from key 1 only in L, by 65535 codes: sqrt(0.8 x 65535^2 / 6.5025) > 22987 codes.
    const PixelPlane lab = labPlane({0, 65535}, {20000, 19500}, {40000, 40000}, 2, 1);
    const auto [a, k] = classic<float>(lab, p);
    // Both keys are 500 codes away, so a later key must be strictly nearer to take over.
    EXPECT_EQ(k[0], 1);
    EXPECT_EQ(a[1], 1.0f);
    // Without L, pixel 1 matches key 1 exactly in A and B, so its distance falls to 0 and alpha
    // with it.
    p.lumaMode = 0;
    const auto [a0, k0] = classic<float>(lab, p);
    EXPECT_EQ(a0[1], 0.0f);
    EXPECT_EQ(k0[1], 1);
    EXPECT_NEAR(std::sqrt(0.8 * 65535.0 * 65535.0 / 6.5025), 22987.0, 1.0);
}

TEST(ChromaAlpha, NoKeysGiveFullAlphaAndIndexZero)
{
    sKeyParams p;
    p.threshold = 100;
    p.transition = 200;
    const PixelPlane lab = labPlane({1, 2}, {3, 4}, {5, 6}, 2, 1);
    // With no key there is nothing to be near to, so the pixels stay opaque, and the index still
    // needs a defined value.
    const auto [a, k] = classic<std::uint8_t>(lab, p);
    EXPECT_EQ(a, (std::vector<std::uint8_t>{255, 255}));
    EXPECT_EQ(k, (std::vector<std::uint8_t>{0, 0}));
}

// A 100 x 70 plane (edge tiles of 36 and 6): tile (0, 0) uniform, the tile to
// its right the same colour but for one pixel, the rest random. The uniform
// tile must come out uniform, with the values the pixel path gives.
TEST(ChromaAlpha, UniformShortcutMatchesThePixelPathOnEdgeTiles)
{
    const int w = 100, h = 70;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> code(0, 65535);
    std::vector<std::uint16_t> L(w * h), A(w * h), B(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            const bool flat = y < 64;
            L[i] = flat ? 40000 : std::uint16_t(code(rng));
            A[i] = flat ? 21000 : std::uint16_t(code(rng));
            B[i] = flat ? 39000 : std::uint16_t(code(rng));
        }
    L[size_t(10 * w + 90)] = 100; // breaks the uniformity of tile (1, 0)
    const PixelPlane lab = labPlane(L, A, B, w, h);
    sKeyParams p;
    setKeys(p, {{40500, 20000, 40000}, {39000, 22000, 38000}});
    // The flat colour lies on the ramp, not at an end where clamping would hide a difference. Key
    // 0 is 1000 codes away in both A and B, a distance of 1414 without L, and (1414 - 500) / 3500
    // is about 0.26.
    p.threshold = 500;
    p.transition = 4000;
    DataChannel alpha(ISize(w, h), ChannelType_UInt16), keys(ISize(w, h), ChannelType_UInt8);
    sCalcAlpha<std::uint16_t> job(lab, alpha, keys, p);
    processTiles(job, lab.rect(), nullptr);
    EXPECT_TRUE(alpha.isTileUniform(0));
    EXPECT_TRUE(keys.isTileUniform(0));
    const auto a = valuesOf<std::uint16_t>(alpha);
    const auto k = valuesOf<std::uint8_t>(keys);
    // Tile (1, 0) was computed pixel by pixel from the same colour.
    EXPECT_EQ(a[size_t(5 * w + 5)], a[size_t(5 * w + 70)]);
    EXPECT_EQ(k[size_t(5 * w + 5)], k[size_t(5 * w + 70)]);
    // Column 99 of row 63 is the last pixel of the clipped, 36 wide tile, so a wrong tile width or
    // row stride would show here.
    EXPECT_EQ(a[size_t(63 * w + 99)], a[0]);
    EXPECT_FALSE(alpha.isTileUniform(1));
}

TEST(ChromaAlpha, WalkCountsTilesAndStopsOnCancel)
{
    const int w = 130, h = 65; // 3 x 2 tiles
    std::vector<std::uint16_t> v(size_t(w * h));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint16_t(i * 37);
    const PixelPlane lab = labPlane(v, v, v, w, h);
    sKeyParams p;
    setKeys(p, {{0, 0, 0}});
    p.threshold = 0;
    p.transition = 1000;
    DataStorage::ProgressData progress;
    progress.reset();
    // A minimal job that finishes each tile in beginTile, so no pixel work is left. It raises
    // cancel during its second tile, and the walk has to notice before the third of six.
    struct Counting {
        int tiles = 0;
        DataStorage::ProgressData* progress;
        int beginTile(int, int)
        {
            if (++tiles == 2)
                progress->cancel = true;
            return DataStorage::TileFinished;
        }
        void pixel(int) {}
    } counting{0, &progress};
    EXPECT_FALSE(processTiles(counting, lab.rect(), &progress));
    EXPECT_EQ(counting.tiles, 2);
    // Leaving on cancel must still close the stage that the walk opened.
    EXPECT_EQ(progress.stageDepth(), 0);

    struct Elements {
        std::vector<int> seen;
        int tx = 0, ty = 0;
        int beginTile(int x, int y)
        {
            tx = x;
            ty = y;
            return DataStorage::TileAllPixels;
        }
        // Stores y x 1000 + x. The index i has a stride of 64 even in a clipped tile: in tile (1,
        // 1), i = 69 is row 64 + 1 and column 64 + 5, stored as 65069.
        void pixel(int i) { seen.push_back((ty * 64 + i / 64) * 1000 + tx * 64 + i % 64); }
    } elements;
    // The right and bottom ends are exclusive, which leaves 10 columns by 65 rows. The rectangle
    // crosses a tile border in both directions, so the walk must clip each of the four tiles it
    // touches.
    processTiles(elements, IRect(60, 1, 70, 66), nullptr);
    ASSERT_EQ(elements.seen.size(), size_t(10 * 65));
    EXPECT_EQ(elements.seen.front(), 1 * 1000 + 60);
    EXPECT_EQ(elements.seen.back(), 65 * 1000 + 69);
}

TEST(ChromaKeyness, OneSeventhHalfAndSixSevenths)
{
    sKeyParams p;
    setKeys(p, {{30000, 20000, 40000}});
    p.transition = 7000;
    DataChannel keyness(ISize(1, 1), ChannelType_UInt16);
    sKeyness job(labPlane({0}, {0}, {0}, 1, 1), keyness, p);
    struct Case {
        float d;
        int keyness;
    };
    // With t = distance / transition the result is 0.5 + 1.4 x (0.5 - t), clamped: t = 1/7 gives
    // 1, t = 6/7 gives 0, and t = 2/7 gives 0.8, or 52428.
    for (const Case c : {Case{0, 65535}, Case{1000, 65535}, Case{3500, 32768}, Case{6000, 0}, Case{7000, 0},
                         Case{2000, int(std::trunc((0.5f + 1.4f * (0.5f - 2.0f / 7.0f)) * 65535.0f + 0.5f))}})
        EXPECT_EQ(job.compute(20000 + c.d, 40000), c.keyness) << c.d;
    // The job has to see changes made to p after it was built. With transition 0 there is no ratio
    // to form, and full keyness is expected even 5000 codes from the key.
    p.transition = 0; // a key hit
    EXPECT_EQ(job.compute(25000, 40000), 65535);
    // Transition is still 0 here, so the lack of keys has to win over the rule above.
    p.keyCount = 0;
    EXPECT_EQ(job.compute(20000, 40000), 0);
}

TEST(ChromaAdapt, FarFromEveryKeyIsFullAndUniform)
{
    const int w = 70, h = 64;
    std::vector<std::uint16_t> L(w * h, 30000), A(w * h, 20000), B(w * h, 40000);
    // One differing pixel keeps source tile (0, 0) from being uniform, so the uniform alpha
    // expected below must come from the weights.
    L[5] = 31000;
    const PixelPlane lab = labPlane(L, A, B, w, h);
    PixelPlane blurred = lab;
    std::vector<std::uint16_t> weight(w * h, 3); // 3 / 65535 < 0.0001
    weight[size_t(65)] = 60000;                  // tile (1, 0) holds one weighted pixel
    // The alpha of the blurred plane is the weight of the local key. The pixels match the global
    // key in A and B, which alone would make them transparent; the 255 expected below shows that a
    // tiny weight counts as no key in reach.
    blurred.setChannel(ChannelId_Alpha, channelFrom(weight, w, h));
    sKeyParams p;
    setKeys(p, {{30000, 20000, 40000}});
    p.threshold = 0;
    p.transition = 1000;
    DataChannel alpha(ISize(w, h), ChannelType_UInt8), keys(ISize(w, h), ChannelType_UInt8);
    sAdaptAlpha<std::uint8_t> job(lab, blurred, alpha, keys, p);
    processTiles(job, lab.rect(), nullptr);
    EXPECT_TRUE(alpha.isTileUniform(0));
    const auto a = valuesOf<std::uint8_t>(alpha);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[66], 255);
    EXPECT_EQ(a[65], 0); // the local key is the pixel's own colour
}

// Random pixels near three keys: our alpha and nearest key against numpy's
// float32 formulas.
TEST(ChromaAlpha, MatchesNumpyDistances)
{
    const int w = 77, h = 45;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> near(-4000, 4000);
    const float keys[3][3] = {{30000, 20000, 40000}, {50000, 36000, 30000}, {10000, 30000, 30000}};
    std::vector<std::uint16_t> L(w * h), A(w * h), B(w * h);
    for (int i = 0; i < w * h; ++i) {
        const auto& k = keys[i % 3];
        // L spreads up to 12000 codes either way and can fall below 0 around the key at 10000,
        // hence the clamp; A and B stay between 16000 and 44000.
        L[size_t(i)] = std::uint16_t(std::clamp(k[0] + near(rng) * 3.0f, 0.0f, 65535.0f));
        A[size_t(i)] = std::uint16_t(k[1] + near(rng));
        B[size_t(i)] = std::uint16_t(k[2] + near(rng));
    }
    const PixelPlane lab = labPlane(L, A, B, w, h);
    for (int luma : {0, 1}) {
        sKeyParams p;
        setKeys(p, {{keys[0][0], keys[0][1], keys[0][2]}, {keys[1][0], keys[1][1], keys[1][2]},
                    {keys[2][0], keys[2][1], keys[2][2]}});
        p.threshold = 2 / 100.0f * kSettingScale;
        p.transition = 20 / 100.0f * kSettingScale;
        p.lumaMode = luma;
        const auto [a, k] = classic<float>(lab, p);
        // The input is a line with luma mode, threshold and transition, three lines of keys, then
        // the pixels, each with three numbers because loadtxt wants equal columns. gap is the lead
        // of the nearest key over the second, in squared distance.
        const char* script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1], dtype=np.float64)
luma = int(d[0, 0]); thr, tra = d[0, 1], d[0, 2]
keys = d[1:4, :3]
px = d[4:, :3]
dA = px[:, None, 1] - keys[None, :, 1]
dB = px[:, None, 2] - keys[None, :, 2]
dL = px[:, None, 0] - keys[None, :, 0]
dist = dA * dA + dB * dB
if luma >= 1:
    dist = 0.8 * (dL * dL / 6.5025 + dist)
idx = np.argmin(dist, axis=1)
best = dist[np.arange(len(px)), idx]
srt = np.sort(dist, axis=1)
gap = srt[:, 1] - srt[:, 0]
alpha = np.clip((np.sqrt(best) - thr) / (tra - thr), 0, 1)
with open(sys.argv[2], 'w') as f:
    for a, i, g in zip(alpha, idx, gap):
        f.write('%.9f %d %.3f\n' % (a, i, g))
)";
        const auto lines = FilterTest::runPythonOracle(
            script,
            [&](std::ostream& s) {
                s << luma << ' ' << p.threshold << ' ' << p.transition << '\n';
                for (const auto& key : keys)
                    s << key[0] << ' ' << key[1] << ' ' << key[2] << '\n';
                for (int i = 0; i < w * h; ++i)
                    s << L[size_t(i)] << ' ' << A[size_t(i)] << ' ' << B[size_t(i)] << '\n';
            },
            "numpy");
        ASSERT_EQ(lines.size(), size_t(w * h));
        int ramp = 0;
        for (int i = 0; i < w * h; ++i) {
            const auto v = FilterTest::numbersOf<double>(lines[size_t(i)]);
            EXPECT_NEAR(a[size_t(i)], v[0], 2e-5) << i;
            // Where two keys are almost equally near, float and double rounding may choose
            // differently, so the index is compared only when the lead is clear.
            if (v[2] > 1.0)
                EXPECT_EQ(k[size_t(i)], int(v[1])) << i;
            ramp += v[0] > 0 && v[0] < 1;
        }
        EXPECT_GT(ramp, w * h / 4); // the case exercises the ramp, not only its ends
    }
}

} // namespace
