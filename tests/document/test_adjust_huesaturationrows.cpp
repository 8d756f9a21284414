// Hue/Saturation range processors: the rectangle loops (which visit only the
// colour ranges that shift something) against the pixel function over all
// six ranges, sample for sample, on RGB, CMYK and Lab of every sample type,
// over seeded inputs biased to 0, full scale, grays and ties, with NaN and
// infinities in float, on rectangles of odd widths and offsets. The
// adjustment's Process against the way it worked through copies of the
// colour channels, byte for byte over whole planes.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/HueSaturationKernels.h"
#include "document/adjust/kernels/WideAdjustRows.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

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

// The rows divide by their constants without a division where the
// processor allows: x / c bit for bit for every float of one binade (the
// rest of the normal range scales exactly), a stride through all 2^32
// patterns, the integer samples, zeros, infinities, NaN and the smallest x
// the rows take (2^-100; 255: 2^-110; 65535: 2^-94).
TEST(HueSaturationRows, ConstantQuotientsEqualTheDivision)
{
    float divisors[8];
    const int count = Testing::HueSaturationRowDivisors(divisors);
    std::vector<float> x;
    for (std::uint32_t bits = 0x3f800000u; bits < 0x40000000u; ++bits)
        x.push_back(std::bit_cast<float>(bits));
    for (std::uint64_t bits = 0; bits < (std::uint64_t(1) << 32); bits += 9973)
        x.push_back(std::bit_cast<float>(std::uint32_t(bits)));
    for (int v = 0; v <= 65535; ++v)
        x.push_back(float(v));
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                    -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::signaling_NaN(),
                    std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0x1p-100f, -0x1p-100f,
                    0x1p-94f, 0x1p-110f, 0x1.fffffep-100f, 1.0f, 255.0f, 65535.0f, 360.0f, 510.0f})
        x.push_back(v);
    while (x.size() % 8)
        x.push_back(1.0f);
    std::vector<float> q(x.size());
    ASSERT_GT(count, 0);
    for (int k = 0; k < count; ++k) {
        const float c = divisors[k];
        const float smallest = c == 65535.0f ? 0x1p-94f : (c == 255.0f ? 0x1p-110f : 0x1p-100f);
        Testing::HueSaturationRowQuotients(k, x.data(), q.data(), int(x.size()));
        int bad = 0, checked = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i] != 0.0f && std::fabs(x[i]) < smallest)
                continue;
            ++checked;
            const float want = x[i] / c;
            if (!SameSample(q[i], want) && ++bad <= 5)
                ADD_FAILURE() << "divisor " << c << ": " << x[i] << " gives " << q[i] << " want " << want;
        }
        EXPECT_EQ(bad, 0) << "divisor " << c;
        EXPECT_GT(checked, 8800000) << "divisor " << c;
    }
}

// Hues moved by next to nothing (to H just above 0, whose quotients in the
// rows divide), the master saturation next to -1 and the darkening next to
// -1 (the smallest values the rows' quotients take), through all the rows.
TEST(HueSaturationRows, TinyHuesAndSaturationsEqualThePixelFunction)
{
    const HueSaturationRangeSetup setups[] = {
        setupOf(1e-30f, 0.0f, 0.0f, {}),
        setupOf(1e-40f, 0.0f, 0.0f, {}),
        setupOf(2e-39f, 0.4f, 0.0f, {}),
        setupOf(1e-45f, 0.0f, 0.1f, {{4, {1e-44f, 0.0f, 0.0f}}}),
        setupOf(1e-40f, -0.9999999f, 0.0f, {{2, {0.0f, 0.0f, -0.3f}}}),
        setupOf(0.0f, -0.9999999f, -0.5f, {{0, {1e-41f, -0.5f, -0.9999999f}}, {3, {-1e-39f, 0.0f, 0.0f}}}),
        setupOf(-1e-38f, 0.3f, 0.2f, {{0, {3e-39f, 0.0f, 0.0f}}, {5, {-2e-45f, -0.2f, 0.0f}}}),
        setupOf(6.2831850f, -0.2f, 0.0f, {{1, {1e-7f, -0.1f, -0.99f}}}),
    };
    checkRgbAndCmyk(setups, 500, 131, 70, {IRect(3, 1, 130, 9), IRect(64, 20, 128, 69), IRect(0, 60, 7, 70)}, true);
}

// Every triple of 8-bit levels (float RGB at the middle of each level, in
// scrambled order, so that a group of lanes mixes hues) and after them the
// float edges (zeros, 1 and its neighbours, huge, negative, subnormal, NaN,
// infinities), through both lane widths in one odd-sized rectangle per
// sixteenth of the triples: the levels are all the
// range rows see of a pixel once the master lightness is applied, so with
// it at 0 this covers every input the rows' tests on levels, sectors, ties
// and hue wraps can meet. The setups: the benchmark's (one darkening range
// within the turn, master hue up), a range across the red point with the
// lightnesses' sizes summing past 1 and the master hue down, hue shifts
// with the master at 0, and a range wider than a turn beside one whose
// bounds are not finite.
TEST(HueSaturationRows, EveryLevelTripleEqualsThePixelFunction)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const HueSaturationRangeSetup setups[] = {
        setupOf(0.4f, 0.2f, 0.0f, {{2, {0.0f, 0.0f, -0.3f}}}),
        setupOf(-0.7f, -0.3f, 0.0f, {{0, {0.0f, 0.0f, -0.6f}}, {3, {0.0f, 0.0f, 0.5f}}}),
        setupOf(0.0f, -0.2f, 0.0f, {{1, {0.3f, -0.1f, -0.4f}}, {5, {-0.2f, 0.0f, 0.3f}}}),
        withBounds(setupOf(0.3f, 0.0f, 0.0f, {{1, {0.0f, 0.0f, 0.4f}}, {4, {0.0f, 0.0f, -0.2f}}}),
                   {{1, {nan, 0.0f, 1.0f, 2.0f}}, {4, {-3.1f, -1.0f, 1.0f, 4.0f}}}),
    };
    const float edges[] = {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), 0.5f,
                           1e30f, 3e38f, -1e30f, -0.25f, 1e-40f, -1e-40f, 1e-45f,
                           std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0f / 255.0f, 254.5f / 255.0f};
    constexpr int w = 1031, h = 1019, triples = 1 << 20;
    static_assert(w * h > triples);
    const std::vector<ChannelId> rgb = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    int bad = 0, which = 0;
    for (const HueSaturationRangeSetup& setup : setups) {
        SCOPED_TRACE(which++);
        for (int block = 0; block < 16 && bad == 0; ++block) {
            std::mt19937 rng(unsigned(block) + 7u);
            Channels<float> in(3, std::vector<float>(size_t(w) * h));
            for (int i = 0; i < w * h; ++i) {
                if (i < triples) {
                    // An odd multiplier visits every triple of the block once.
                    const int t = int((std::uint32_t(i) * 2654435761u) % std::uint32_t(triples)) + block * triples;
                    in[0][size_t(i)] = (float((t >> 16) & 255) + 0.5f) / 255.0f;
                    in[1][size_t(i)] = (float((t >> 8) & 255) + 0.5f) / 255.0f;
                    in[2][size_t(i)] = (float(t & 255) + 0.5f) / 255.0f;
                } else {
                    for (int k = 0; k < 3; ++k)
                        in[size_t(k)][size_t(i)] = rng() % 4 ? edges[rng() % std::size(edges)]
                                                             : float(rng() % 256) / 255.0f;
                }
            }
            Channels<float> want(3, std::vector<float>(size_t(w) * h));
            for (size_t i = 0; i < size_t(w) * h; ++i) {
                const float vin[3] = {in[0][i], in[1][i], in[2][i]};
                float vout[3];
                HueSaturationRangePixel(HueSaturationModelSpace::RGB, setup, vin, vout);
                for (int k = 0; k < 3; ++k)
                    want[size_t(k)][i] = fromWork<float>(vout[k]);
            }
            const PixelPlane work = MakePlane(rgb, in, w);
            for (bool wide : {true, false}) {
                Testing::AllowWideAdjustmentRows(wide);
                PixelPlane out = work;
                HueSaturationProcessing<float> p(work, out, setup);
                ASSERT_TRUE(p.ProcessRect(IRect(0, 0, w, h), nullptr));
                const Channels<float> got = ReadChannels<float>(out, rgb);
                for (size_t i = 0; i < size_t(w) * h; ++i)
                    for (int k = 0; k < 3; ++k)
                        if (!SameSample(got[size_t(k)][i], want[size_t(k)][i]) && ++bad <= 5)
                            ADD_FAILURE() << "block " << block << (wide ? " wide" : " narrow") << " pixel " << i
                                          << " channel " << k << ": " << got[size_t(k)][i] << " want "
                                          << want[size_t(k)][i] << " (in " << in[0][i] << ", " << in[1][i]
                                          << ", " << in[2][i] << ")";
            }
        }
    }
    Testing::AllowWideAdjustmentRows(true);
    EXPECT_EQ(bad, 0);
}

// Process as it was before the processors wrote the destination: the colour
// channels copied into a working plane, the merged change region processed
// into a copy of it, and the colour region copied back (after a cancel, the
// parts done).
template <class T>
void CopyingProcess(const HueSaturationParams& params, const PixelPlane& source, PixelPlane& destination,
                    const ChannelRegions& changed, ProgressData* progress)
{
    const std::uint32_t mask = changed.mask() & 0x1ffeu;
    if (mask == 0 || HueSaturationSpaceOf(mask) == HueSaturationModelSpace::Unknown ||
        source.channelMask(mask) != mask || isCancelled(progress))
        return;
    PixelPlane work(mask, source.colorChannelType(), source.size());
    work.copyFrom(source, mask, source.rect(), IPoint(0, 0));
    PixelPlane out(work);
    bool finished = true;
    RectRegion written;
    const auto run = [&](auto& processor) {
        for (const IRect& r : MergeChangeRegions(changed))
            if (!processor.ProcessRect(r, progress) || isCancelled(progress)) {
                finished = false;
                for (const IRect& part : processor.Done())
                    written.add(part);
                written.intersect(changed.colorRegion());
                return;
            }
    };
    if (params.Colorize) {
        const HueSaturationColorizeSetup setup{params.HueColorize * 100.0f, params.SaturationColorize * 100.0f,
                                               params.LightnessColorize};
        HueSaturationColorizeProcessing<T> p(work, out, setup);
        run(p);
    } else {
        HueSaturationRangeSetup setup;
        const HueSaturationRange& m = params.Ranges[HueSaturationModel_Master];
        setup.master = {m.Hue, m.Saturation, m.Lightness};
        for (int i = 0; i < 6; ++i) {
            const HueSaturationRange& r = params.Ranges[i + 1];
            setup.shifts[i] = {r.Hue, r.Saturation, r.Lightness};
            setup.bounds[i] = HueRangeBounds::FromStored(r.pH0, r.pH1, r.pH2, r.pH3);
        }
        HueSaturationProcessing<T> p(work, out, setup);
        run(p);
    }
    if (finished)
        destination.copyRegions(out, changed, IPoint(0, 0));
    else
        destination.copyRegion(out, mask, written, IPoint(0, 0));
}

// Cancels once it has made the given number of steps.
class CancelAfterSteps : public ProgressData {
public:
    explicit CancelAfterSteps(int steps) : left_(steps) {}
    void step() override
    {
        ProgressData::step();
        cancel = cancel || --left_ <= 0;
    }
    void step(int n) override
    {
        ProgressData::step(n);
        left_ -= n;
        cancel = cancel || left_ <= 0;
    }

private:
    int left_;
};

HueSaturationParams ParamsOf(int which)
{
    HueSaturationParams p;
    HueSaturationRange* r = p.Ranges;
    switch (which) {
    case 0: // the benchmark's: vector rows with a darkening range
        r[HueSaturationModel_Master].Hue = 0.4f, r[HueSaturationModel_Master].Saturation = 0.2f;
        r[HueSaturationModel_Greens].Lightness = -0.3f;
        break;
    case 1: // a range raising the saturation: the scalar pixel function
        r[HueSaturationModel_Master].Lightness = 0.05f;
        r[HueSaturationModel_Reds].Hue = 0.6f, r[HueSaturationModel_Reds].Saturation = 0.35f;
        r[HueSaturationModel_Blues].Lightness = -0.6f;
        break;
    default: // colorize
        p.Colorize = true;
        p.HueColorize = 0.3f, p.SaturationColorize = 0.6f, p.LightnessColorize = -0.2f;
        break;
    }
    return p;
}

// How the destination relates to the source.
enum class Into {
    Canary,      // another plane of the same format, other samples
    InPlace,     // the source itself (sharing its channels with a copy)
    SharingCopy, // a plane sharing the source's channel objects
    OtherType,   // colour channels of another sample type
    Smaller,     // fewer rows and columns
    NoBlue,      // without the Blue channel
};

struct ProcessCase {
    const char* what;
    ChannelType type;
    std::uint32_t colours;
    int params;
    ISize size;
    std::vector<IRect> colourRects, alphaRects;
    Into into;
    int cancelAfter = 0; // steps before the cancel; 0 runs to the end
};

template <class T>
void checkProcess(const ProcessCase& c, unsigned seed)
{
    const std::vector<ChannelId> ids = idsOf(c.colours);
    const PixelPlane source =
        MakePlane(ids, EdgeChannels<T>(c.size.width * c.size.height, seed, int(ids.size())), c.size.width, AlphaBit);
    PixelPlane seeded = source;
    randomFill(seeded, AlphaBit, seed + 1);
    const PixelPlane input = seeded;
    ChannelRegions changed;
    for (const IRect& r : c.colourRects)
        changed.add(c.colours, r);
    for (const IRect& r : c.alphaRects)
        changed.add(AlphaBit, r);
    Adjustment_HueSaturation adj;
    adj.params() = ParamsOf(c.params);

    // Two destinations made alike, one for each way.
    const auto destination = [&] {
        ChannelType type = c.type;
        ISize size = c.size;
        std::uint32_t mask = c.colours | AlphaBit;
        if (c.into == Into::OtherType)
            type = c.type == ChannelType_UInt8 ? ChannelType_UInt16 : ChannelType_UInt8;
        else if (c.into == Into::Smaller)
            size = ISize(c.size.width - 5, c.size.height - 3);
        else if (c.into == Into::NoBlue)
            mask &= ~channelBit(ChannelId_Blue);
        PixelPlane d(mask, type, size);
        randomFill(d, mask, seed + 2);
        return d;
    };
    const bool inPlace = c.into == Into::InPlace;
    const bool sharing = c.into == Into::SharingCopy;
    PixelPlane ours = inPlace || sharing ? input : destination();
    PixelPlane theirs = inPlace || sharing ? input : destination();
    CancelAfterSteps ourSteps(c.cancelAfter), theirSteps(c.cancelAfter);
    ourSteps.pushStage();
    theirSteps.pushStage();
    ProgressData* ourProgress = c.cancelAfter ? &ourSteps : nullptr;
    ProgressData* theirProgress = c.cancelAfter ? &theirSteps : nullptr;
    if (inPlace) {
        adj.Process(ours, ours, changed, 0, ourProgress, nullptr);
        CopyingProcess<T>(adj.params(), theirs, theirs, changed, theirProgress);
    } else {
        adj.Process(input, ours, changed, 0, ourProgress, nullptr);
        CopyingProcess<T>(adj.params(), input, theirs, changed, theirProgress);
    }
    for (ChannelId id : idsOf(ours.channelMask())) {
        const Samples a(ours, id), b(theirs, id);
        if (a.bytes == b.bytes)
            continue;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!a.same(b, x, y)) {
                    ADD_FAILURE() << "channel " << int(id) << " first differs at " << x << "," << y;
                    x = a.width, y = a.height;
                }
    }
    // A cancelled run leaves part of the area as it was.
    if (c.cancelAfter) {
        PixelPlane full = inPlace ? input : destination();
        adj.Process(inPlace ? full : input, full, changed, 0, nullptr, nullptr);
        bool partial = false;
        for (ChannelId id : ids)
            partial = partial || Samples(full, id).bytes != Samples(ours, id).bytes;
        EXPECT_TRUE(partial) << "the cancel came after the end";
    }
    // The source of a run into another plane is left as it was; one that
    // shares its channels with the destination too.
    for (ChannelId id : idsOf(seeded.channelMask()))
        EXPECT_TRUE(Samples(input, id).bytes == Samples(seeded, id).bytes) << "source channel " << int(id);
}

// Process writes the destination's tiles directly where it can (the same
// size and colour sample type) and otherwise through copies; either way the
// result is the copying way's, byte for byte: every model and sample type,
// both modes, colour rectangles at odd offsets and through tile edges, some
// reaching past the plane, alpha rectangles wider than the colour ones, in
// place and into planes that share the source's channels, and cancelled
// after some tiles.
TEST(HueSaturationRows, ProcessEqualsTheCopyingWay)
{
    const std::uint32_t rgb = RGBBits, cmyk = CMYKBits, lab = LabBits;
    const ChannelType u8 = ChannelType_UInt8, u16 = ChannelType_UInt16, f32 = ChannelType_Float;
    const ISize odd(131, 70), wide(197, 131);
    const std::vector<IRect> two = {IRect(3, 1, 130, 9), IRect(61, 20, 128, 69)};
    const std::vector<IRect> pastEdge = {IRect(1, 3, 66, 67), IRect(120, 60, 300, 200)};
    const std::vector<IRect> whole = {IRect(0, 0, 197, 131)};
    const std::vector<IRect> none;
    const ProcessCase cases[] = {
        {"8-bit RGB into a canary", u8, rgb, 0, odd, two, {IRect(0, 0, 131, 70)}, Into::Canary},
        {"16-bit RGB into a canary", u16, rgb, 0, odd, two, none, Into::Canary},
        {"float RGB into a canary", f32, rgb, 0, odd, two, {IRect(100, 40, 131, 70)}, Into::Canary},
        {"8-bit RGB in place", u8, rgb, 0, wide, pastEdge, none, Into::InPlace},
        {"16-bit RGB in place, scalar", u16, rgb, 1, odd, two, none, Into::InPlace},
        {"float RGB in place", f32, rgb, 0, wide, whole, whole, Into::InPlace},
        {"float RGB into a sharing copy", f32, rgb, 1, wide, pastEdge, none, Into::SharingCopy},
        {"8-bit RGB into a sharing copy", u8, rgb, 2, wide, whole, none, Into::SharingCopy},
        {"8-bit RGB colorize", u8, rgb, 2, odd, two, none, Into::Canary},
        {"float RGB colorize in place", f32, rgb, 2, odd, pastEdge, none, Into::InPlace},
        {"8-bit CMYK: Black copied", u8, cmyk, 0, odd, two, {IRect(0, 0, 131, 70)}, Into::Canary},
        {"16-bit CMYK in place", u16, cmyk, 1, wide, pastEdge, none, Into::InPlace},
        {"float CMYK into a sharing copy", f32, cmyk, 0, wide, two, none, Into::SharingCopy},
        {"16-bit CMYK colorize", u16, cmyk, 2, odd, two, none, Into::Canary},
        {"8-bit Lab", u8, lab, 0, odd, two, none, Into::Canary},
        {"16-bit Lab colorize in place", u16, lab, 2, odd, pastEdge, none, Into::InPlace},
        {"float Lab", f32, lab, 1, wide, pastEdge, none, Into::Canary},
        {"8-bit RGB into 16-bit samples", u8, rgb, 0, odd, two, none, Into::OtherType},
        {"float CMYK into 8-bit samples", f32, cmyk, 0, odd, two, none, Into::OtherType},
        {"16-bit RGB into a smaller plane", u16, rgb, 0, odd, pastEdge, none, Into::Smaller},
        {"8-bit RGB into a plane without Blue", u8, rgb, 0, odd, two, none, Into::NoBlue},
        {"8-bit RGB cancelled", u8, rgb, 0, wide, whole, none, Into::Canary, 3},
        {"float CMYK cancelled", f32, cmyk, 0, wide, pastEdge, none, Into::Canary, 2},
        {"16-bit Lab cancelled in place", u16, lab, 2, wide, two, none, Into::InPlace, 2},
        {"8-bit RGB, darkening tables", u8, rgb, 0, ISize(523, 517), {IRect(3, 1, 520, 516)}, none, Into::Canary},
        {"float CMYK, darkening tables", f32, cmyk, 0, ISize(523, 517), {IRect(0, 0, 523, 517)}, none, Into::InPlace},
    };
    unsigned seed = 300;
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.what);
        seed += 3;
        if (c.type == u8)
            checkProcess<std::uint8_t>(c, seed);
        else if (c.type == u16)
            checkProcess<std::uint16_t>(c, seed);
        else
            checkProcess<float>(c, seed);
    }
}

} // namespace
