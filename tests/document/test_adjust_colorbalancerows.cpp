// Color Balance rows (four samples at a time): RGB and CMYK of every sample
// type against the per-channel transfer, sample for sample, in both
// luminosity modes, over seeded inputs biased to 0, full scale, grays and
// ties, with NaN and infinities in float, on rectangles of odd widths and
// offsets across tile edges; and the level tables of large integer regions
// over every level.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/ColorBalanceKernel.h"

#include <gtest/gtest.h>

namespace {

using namespace AdjustTest;
using namespace Ilvex::Document;

// The kernel's sample conversions: integers scaled into 0..1, results
// rounded half up; float results clamped with NaN as 0; CMYK works on the
// inks' complements.
template <class T>
T expected(const ColorBalanceParams& p, int channel, T v, bool cmyk)
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    const float full = isFloat ? 1.0f : float(sampleMax<T>());
    const float x = isFloat ? float(v) : float(v) / full;
    const float y = ColorBalanceTransfer(p, channel, cmyk ? 1.0f - x : x);
    if constexpr (isFloat) {
        const float out = !(y > 0.0f) ? 0.0f : (y > 1.0f ? 1.0f : y);
        return cmyk ? 1.0f - out : out;
    } else {
        const int level = !(y >= 0.0f) ? 0 : (y > 1.0f ? int(full) : int(y * full + 0.5f));
        return T(cmyk ? int(full) - level : level);
    }
}

template <class T>
void checkRows(const ColorBalanceParams& p, bool cmyk, unsigned seed)
{
    const std::vector<ChannelId> ids = cmyk ? std::vector<ChannelId>{ChannelId_Cyan, ChannelId_Magenta,
                                                                     ChannelId_Yellow, ChannelId_Black}
                                            : kRGB;
    const int w = 131, h = 70, n = int(ids.size());
    const Channels<T> in = EdgeChannels<T>(w * h, seed, n);
    const PixelPlane src = MakePlane(ids, in, w);
    PixelPlane dst = src;
    RectRegion region;
    region.add(IRect(3, 1, 130, 9));
    region.add(IRect(64, 20, 128, 69));
    region.add(IRect(0, 60, 7, 70));
    ProcessColorBalance(src, dst, region, nullptr, p);
    const Channels<T> got = ReadChannels<T>(dst, ids);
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
            for (int k = 0; k < n; ++k) {
                const T v = in[size_t(k)][i];
                const T want = covered(x, y) && k < 3 ? expected(p, k, v, cmyk) : v;
                if (!SameSample(got[size_t(k)][i], want) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << k << ": "
                                  << double(got[size_t(k)][i]) << " want " << double(want);
            }
        }
    EXPECT_EQ(bad, 0);
}

TEST(ColorBalanceRows, EqualTheTransfer)
{
    const int sets[][9] = {{0, 20, 0, 40, 0, 0, 0, 0, -30},
                           {30, -50, 70, -20, 80, -100, 45, 10, -60},
                           {-100, 100, 0, 0, 0, 0, 100, -100, 0},
                           {250, -300, 0, 0, 1000, -200, 0, 0, 0}};
    unsigned seed = 1;
    for (const auto& v : sets)
        for (bool preserve : {false, true}) {
            ColorBalanceParams p;
            p.Shadows_Cyan_Red = v[0], p.Shadows_Magenta_Green = v[1], p.Shadows_Yellow_Blue = v[2];
            p.Midtones_Cyan_Red = v[3], p.Midtones_Magenta_Green = v[4], p.Midtones_Yellow_Blue = v[5];
            p.Highlights_Cyan_Red = v[6], p.Highlights_Magenta_Green = v[7], p.Highlights_Yellow_Blue = v[8];
            p.Preserve_Luminocity = preserve;
            SCOPED_TRACE(seed);
            for (bool cmyk : {false, true}) {
                checkRows<std::uint8_t>(p, cmyk, seed++);
                checkRows<std::uint16_t>(p, cmyk, seed++);
                checkRows<float>(p, cmyk, seed++);
            }
        }
}

// Integer planes large enough to take the per-call level tables: every
// level in every channel (each channel shifted, so that a table read from
// the wrong channel shows), the whole plane as the region, against the
// transfer level by level, at zero, extreme and mixed shifts in both
// luminosity modes.
template <class T>
void checkEveryLevel(const ColorBalanceParams& p, bool cmyk)
{
    const std::vector<ChannelId> ids = cmyk ? kCMYK : kRGB;
    constexpr int levels = int(sampleMax<T>()) + 1;
    const int w = 256, h = levels / 256 < 1 ? 1 : levels / 256;
    const int n = int(ids.size());
    Channels<T> in(size_t(n), std::vector<T>(size_t(w * h)));
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < w * h; ++i)
            in[size_t(k)][size_t(i)] = T((i + 97 * k) % levels);
    const PixelPlane src = MakePlane(ids, in, w);
    PixelPlane dst = src;
    RectRegion region;
    region.add(src.rect());
    ProcessColorBalance(src, dst, region, nullptr, p);
    const Channels<T> got = ReadChannels<T>(dst, ids);
    int bad = 0;
    for (int k = 0; k < n; ++k)
        for (size_t i = 0; i < size_t(w * h); ++i) {
            const T v = in[size_t(k)][i];
            const T want = k < 3 ? expected(p, k, v, cmyk) : v;
            if (got[size_t(k)][i] != want && ++bad <= 5)
                ADD_FAILURE() << "level " << double(v) << " channel " << k << ": " << double(got[size_t(k)][i])
                              << " want " << double(want);
        }
    EXPECT_EQ(bad, 0);
}

TEST(ColorBalanceRows, LevelTablesEqualTheTransfer)
{
    const int sets[][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0},
                           {0, 20, 0, 40, 0, 0, 0, 0, -30},
                           {100, 100, 100, 100, 100, 100, 100, 100, 100},
                           {-100, -100, -100, -100, -100, -100, -100, -100, -100},
                           {-100, 100, 0, 100, -100, 50, 100, -100, 0},
                           {250, -300, 0, 0, 1000, -200, 0, 0, 0}};
    for (const auto& v : sets)
        for (bool preserve : {false, true}) {
            ColorBalanceParams p;
            p.Shadows_Cyan_Red = v[0], p.Shadows_Magenta_Green = v[1], p.Shadows_Yellow_Blue = v[2];
            p.Midtones_Cyan_Red = v[3], p.Midtones_Magenta_Green = v[4], p.Midtones_Yellow_Blue = v[5];
            p.Highlights_Cyan_Red = v[6], p.Highlights_Magenta_Green = v[7], p.Highlights_Yellow_Blue = v[8];
            p.Preserve_Luminocity = preserve;
            SCOPED_TRACE(testing::Message() << v[0] << "," << v[1] << "," << v[3] << " preserve " << preserve);
            for (bool cmyk : {false, true}) {
                checkEveryLevel<std::uint8_t>(p, cmyk);
                checkEveryLevel<std::uint16_t>(p, cmyk);
            }
        }
}

} // namespace
