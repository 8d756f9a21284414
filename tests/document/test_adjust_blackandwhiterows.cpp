// Black & White rows: the region walk (vector rows for the untinted gray)
// against the scalar pixel body, sample for sample, over seeded inputs
// biased to 0, full scale, grays and ties, with NaN and infinities in float,
// on rectangles of odd widths and offsets across tile edges.

#include "ColourAdjustTestSupport.h"

#include "datastorage/base/channel/ProcessingSamples.h"
#include "document/adjust/kernels/BlackAndWhiteKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace AdjustTest;
using Ilvex::Document::BlackAndWhiteSettings;
using Ilvex::Document::tBlackAndWhiteKernel;

template <class T>
T edgeSample(std::mt19937& rng)
{
    const int pick = int(rng() % 16);
    constexpr double full = std::is_same_v<T, float> ? 1.0 : double(sampleMax<T>());
    if constexpr (std::is_same_v<T, float>) {
        const float special[] = {0.0f, 1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 -0.5f, 1.5f};
        if (pick < 4)
            return special[rng() % 8];
        if (pick < 6)
            return float(rng() % 256) / 255.0f;
        return std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
    } else {
        if (pick < 3)
            return T(pick == 0 ? 0 : full);
        if (pick < 5)
            return T(pick == 3 ? 1 : full - 1);
        return T(rng() % std::uint32_t(full + 1));
    }
}

// Channels where a quarter of the pixels are gray or share their largest
// component with another channel.
template <class T>
Channels<T> edgeChannels(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    Channels<T> c(3, std::vector<T>(size_t(n)));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            c[size_t(k)][size_t(i)] = edgeSample<T>(rng);
        const int tie = int(rng() % 8);
        if (tie == 0)
            c[1][size_t(i)] = c[2][size_t(i)] = c[0][size_t(i)];
        else if (tie == 1)
            c[1][size_t(i)] = c[0][size_t(i)];
        else if (tie == 2)
            c[2][size_t(i)] = c[1][size_t(i)];
    }
    return c;
}

template <class T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>)
        return std::memcmp(&a, &b, sizeof a) == 0;
    else
        return a == b;
}

template <class T>
void checkRows(const BlackAndWhiteSettings& s, unsigned seed)
{
    const int w = 131, h = 70;
    const Channels<T> in = edgeChannels<T>(w * h, seed);
    const PixelPlane src = MakePlane(kRGB, in, w);
    PixelPlane dst = src;
    RectRegion region;
    region.add(IRect(3, 1, 130, 9));    // odd width and offset, two tile columns
    region.add(IRect(64, 20, 128, 69)); // whole tile rows
    region.add(IRect(0, 60, 7, 70));    // shorter than a vector group
    tBlackAndWhiteKernel<T> k(src, dst, s);
    k.ProcessRegion(region, nullptr);
    const Channels<T> got = ReadChannels<T>(dst, kRGB);
    const auto covered = [&](int x, int y) {
        for (const IRect& r : region)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            T p[3] = {in[0][i], in[1][i], in[2][i]};
            if (covered(x, y))
                k.ProcessPixel(p[0], p[1], p[2]);
            for (int c = 0; c < 3; ++c)
                if (!sameSample(got[size_t(c)][i], p[c]) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << c << ": " << double(got[size_t(c)][i])
                                  << " want " << double(p[c]);
        }
    EXPECT_EQ(bad, 0);
}

std::vector<BlackAndWhiteSettings> settingsCases()
{
    std::vector<BlackAndWhiteSettings> cases(4);
    const float mixers[3][6] = {{0.9f, 0.5f, 0.2f, 0.5f, 0.5f, 0.7f},
                                {-2.0f, 3.0f, 0.0f, 1.0f, -0.4f, 2.5f},
                                {0.4f, 0.6f, 0.3f, 0.6f, 0.2f, 0.8f}};
    for (int k = 0; k < 3; ++k)
        std::copy(mixers[k], mixers[k] + 6, cases[size_t(k + 1)].mixer);
    cases[3].tintHue = 0.1f, cases[3].tintSaturation = 0.3f; // tinted: the scalar body throughout
    return cases;
}

TEST(BlackAndWhiteRows, EqualThePixelBody)
{
    unsigned seed = 1;
    for (const BlackAndWhiteSettings& s : settingsCases()) {
        SCOPED_TRACE(seed);
        checkRows<std::uint8_t>(s, seed++);
        checkRows<std::uint16_t>(s, seed++);
        checkRows<float>(s, seed++);
    }
}

} // namespace
