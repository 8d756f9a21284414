// Hue/Saturation range processors: the rectangle loops (which visit only the
// colour ranges that shift something) against the pixel function over all
// six ranges, sample for sample, on RGB, CMYK and Lab of every sample type,
// over seeded inputs biased to 0, full scale, grays and ties, with NaN and
// infinities in float, on rectangles of odd widths and offsets.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/HueSaturationKernels.h"
#include "document/adjust/kernels/WideAdjustRows.h"
#include "document/adjust/kinds/HueSaturation.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using namespace AdjustTest;
using namespace Ilvex::Document;

// The processors' sample conversions: integers scaled into 0..1 and back,
// rounded half up; float clamped to 0..1 with NaN as 0.
template <class T>
float toWork(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return float(v) / float(sampleMax<T>());
}

template <class T>
T fromWork(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
    } else {
        constexpr float full = float(sampleMax<T>());
        const float x = v * full;
        return !(x > 0.0f) ? T(0) : (x >= full ? T(full) : T(int(x + 0.5f)));
    }
}

HueSaturationRangeSetup setupOf(float masterHue, float masterSat, float masterLight,
                                std::initializer_list<std::pair<int, HueSaturationShift>> shifts)
{
    const HueSaturationParams defaults;
    HueSaturationRangeSetup s;
    s.master = {masterHue, masterSat, masterLight};
    for (int i = 0; i < 6; ++i) {
        const HueSaturationRange& r = defaults.Ranges[i + 1];
        s.bounds[i] = HueRangeBounds::FromStored(r.pH0, r.pH1, r.pH2, r.pH3);
    }
    for (const auto& [i, shift] : shifts)
        s.shifts[i] = shift;
    return s;
}

// The setup with the stored bounds of some ranges replaced.
HueSaturationRangeSetup withBounds(HueSaturationRangeSetup s, std::initializer_list<std::pair<int, std::array<float, 4>>> bounds)
{
    for (const auto& [i, b] : bounds)
        s.bounds[i] = HueRangeBounds::FromStored(b[0], b[1], b[2], b[3]);
    return s;
}

template <class T>
void checkSpace(std::uint32_t mask, const std::vector<ChannelId>& ids, const HueSaturationRangeSetup& setup,
                unsigned seed, int w = 131, int h = 70,
                std::vector<IRect> rects = {IRect(3, 1, 130, 9), IRect(64, 20, 128, 69), IRect(0, 60, 7, 70)})
{
    const int n = int(ids.size());
    const Channels<T> in = EdgeChannels<T>(w * h, seed, n);
    const PixelPlane work = MakePlane(ids, in, w);
    PixelPlane out = work;
    HueSaturationProcessing<T> p(work, out, setup);
    for (const IRect& r : rects)
        ASSERT_TRUE(p.ProcessRect(r, nullptr));
    const Channels<T> got = ReadChannels<T>(out, ids);
    const auto covered = [&](int x, int y) {
        for (const IRect& r : rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    const HueSaturationModelSpace space = HueSaturationSpaceOf(mask);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            float vin[4] = {}, vout[4] = {};
            for (int k = 0; k < n; ++k)
                vin[k] = toWork(in[size_t(k)][i]);
            const bool inside = covered(x, y);
            if (inside)
                HueSaturationRangePixel(space, setup, vin, vout);
            for (int k = 0; k < n; ++k) {
                // CMYK range mode leaves Black alone.
                const T want = inside && k < 3 ? fromWork<T>(vout[k]) : in[size_t(k)][i];
                if (!SameSample(got[size_t(k)][i], want) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << k << ": "
                                  << double(got[size_t(k)][i]) << " want " << double(want);
            }
        }
    EXPECT_EQ(bad, 0);
}

TEST(HueSaturationRows, RangeLoopsEqualThePixelFunction)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HueSaturationRangeSetup setups[] = {
        setupOf(0.4f, 0.2f, 0.0f, {{2, {0.0f, 0.0f, -0.3f}}}),
        setupOf(0.0f, 0.0f, 0.0f, {}),
        setupOf(-1.0f, -0.5f, 0.25f, {{0, {0.5f, 0.3f, 0.0f}}, {3, {-0.0f, -0.0f, -0.0f}}, {5, {0.0f, -0.7f, 0.6f}}}),
        setupOf(2.0f, 0.9f, -0.4f, {{1, {0.0f, nan, 0.0f}}, {4, {-3.0f, 1.0f, -1.0f}}}),
        // Every range shifts, none raises the saturation; hues far outside a turn.
        setupOf(-0.3f, 1.0f, 0.6f, {{0, {1.0f, -0.2f, 0.7f}}, {1, {-0.5f, -1.0f, -0.6f}}, {2, {3.0f, 0.0f, -1.0f}},
                                    {3, {-2.0f, -0.4f, 0.3f}}, {4, {0.2f, -0.9f, -0.2f}}, {5, {500.0f, 0.0f, 1.0f}}}),
        setupOf(1e30f, -1.0f, -1.0f, {{2, {std::numeric_limits<float>::infinity(), -0.5f, -0.9f}}}),
        // Moved bounds: falloffs of zero width, a range across the red point,
        // one wider than a turn.
        withBounds(setupOf(0.1f, -0.2f, 0.0f, {{0, {0.3f, -0.4f, -0.5f}}, {2, {-0.2f, 0.0f, 0.4f}}, {4, {1.0f, 0.0f, -0.2f}}}),
                   {{0, {2.0f, 2.0f, 2.5f, 2.5f}}, {2, {-3.0f, -2.9f, 3.0f, 3.1f}}, {4, {-3.1f, -1.0f, 1.0f, 4.0f}}}),
    };
    const std::vector<ChannelId> rgb = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    const std::vector<ChannelId> cmyk = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
    const std::vector<ChannelId> lab = {ChannelId_L, ChannelId_A, ChannelId_B};
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Testing::AllowWideAdjustmentRows(wide);
        unsigned seed = 1;
        for (const HueSaturationRangeSetup& s : setups) {
            SCOPED_TRACE(seed);
            checkSpace<std::uint8_t>(0x1cu, rgb, s, seed++);
            checkSpace<std::uint16_t>(0x1cu, rgb, s, seed++);
            checkSpace<float>(0x1cu, rgb, s, seed++);
            checkSpace<std::uint16_t>(0x1e0u, cmyk, s, seed++);
            checkSpace<float>(0xe00u, lab, s, seed++);
            checkSpace<std::uint8_t>(0xe00u, lab, s, seed++);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

// Each setup on 8-bit and float RGB and 16-bit CMYK (and float CMYK with
// floatCmyk), with the eight-lane rows and with the four-lane ones; seeds
// from firstSeed on.
template <size_t Count>
void checkRgbAndCmyk(const HueSaturationRangeSetup (&setups)[Count], unsigned firstSeed, int w, int h,
                     const std::vector<IRect>& rects, bool floatCmyk = false)
{
    const std::vector<ChannelId> rgb = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    const std::vector<ChannelId> cmyk = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Testing::AllowWideAdjustmentRows(wide);
        unsigned seed = firstSeed;
        for (const HueSaturationRangeSetup& s : setups) {
            SCOPED_TRACE(seed);
            checkSpace<std::uint8_t>(0x1cu, rgb, s, seed++, w, h, rects);
            checkSpace<float>(0x1cu, rgb, s, seed++, w, h, rects);
            checkSpace<std::uint16_t>(0x1e0u, cmyk, s, seed++, w, h, rects);
            if (floatCmyk)
                checkSpace<float>(0x1e0u, cmyk, s, seed++, w, h, rects);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

// The vector rows take a tile row (64 pixels) at a time, in stages: whole
// tiles (one run of 4096 samples), runs that end in a shorter block and a
// scalar tail, and hue shifts whose sums stay just inside, or go outside,
// the bounds under which the wraps skip their finiteness and far-hue tests
// (32 turns, while still taking many) or all but one turn each way (3).
TEST(HueSaturationRows, BlocksAndHueWrapsEqualThePixelFunction)
{
    const HueSaturationRangeSetup setups[] = {
        setupOf(-190.0f, -0.1f, 0.0f, {{1, {100.0f, 0.0f, 0.2f}}, {2, {-90.0f, -0.3f, -0.5f}}}),
        setupOf(200.0f, 0.3f, -0.2f, {{0, {-200.0f, -0.2f, 0.0f}}, {4, {1.0f, 0.0f, -0.7f}}}),
        setupOf(-201.0f, 0.0f, 0.1f, {{3, {110.0f, -1.0f, 0.0f}}, {5, {-92.0f, 0.0f, -0.2f}}}),
        // Just inside a turn each way at most (sizes below 3), and just outside.
        setupOf(-2.99f, -0.4f, 0.0f, {{0, {1.5f, 0.0f, -0.6f}}, {3, {-1.49f, -0.5f, 0.0f}}}),
        setupOf(2.999f, 0.0f, -0.1f, {{2, {-3.0f, -0.1f, 0.3f}}}),
    };
    // Float samples go through the rows without a copy, CMYK too.
    checkRgbAndCmyk(setups, 200, 197, 131,
                    {IRect(0, 0, 128, 128), IRect(128, 5, 197, 131), IRect(1, 128, 61, 131)}, true);
}

// Rectangles of at least 512 x 512 pixels take the darkening powers from
// tables: one darkening range, two of different and of equal amounts,
// darkening beside the master lightness, amounts next to 0 and -1, and -1
// itself (no power).
TEST(HueSaturationRows, DarkeningTablesEqualThePixelFunction)
{
    const HueSaturationRangeSetup setups[] = {
        setupOf(0.4f, 0.2f, 0.0f, {{2, {0.0f, 0.0f, -0.3f}}}),
        setupOf(0.0f, -0.3f, 0.5f, {{0, {0.2f, -0.1f, -0.8f}}, {3, {0.0f, 0.0f, -0.05f}}}),
        setupOf(-0.7f, 0.0f, -0.2f, {{1, {0.0f, 0.0f, -0.4f}}, {2, {0.0f, 0.0f, -0.4f}}, {4, {0.1f, 0.0f, 0.3f}}}),
        setupOf(0.0f, 0.0f, 0.0f, {{0, {0.0f, 0.0f, -1e-7f}}, {5, {0.0f, 0.0f, -0.9999999f}}, {3, {0.0f, 0.0f, -1.0f}}}),
    };
    checkRgbAndCmyk(setups, 100, 523, 517, {IRect(3, 1, 520, 516)});
}

} // namespace
