// Vibrance/Saturation rows (eight and four pixels at a time): the region
// walk against the scalar pixel body, sample for sample, for raising,
// keeping and lowering both values, over seeded float inputs biased to 0,
// 1, grays and ties, with NaN and infinities, on rectangles of odd widths
// and offsets across tile edges and over whole tiles, and hues at the
// sectors' bounds; the kind's Process
// the same way with subnormals and huge samples too, apart and in place,
// under channel masks; and the rows' powers against powf, over
// sampled and edge pairs (every float of 0..1 for the fixed exponents and
// the benchmarked lowering's in the slow test).

#include "ColourAdjustTestSupport.h"
#include "support/SanitizerBuild.h"

#include "document/adjust/kernels/VibranceSaturationKernel.h"
#include "document/adjust/kernels/WideAdjustRows.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/effects/MergeChangeRegions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment_VibranceSaturation;
using Ilvex::Document::MergeChangeRegions;
using Ilvex::Document::tVibranceSaturationKernel;
namespace Testing = Ilvex::Document::Testing;

float fromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The rows' powers of the pairs against powf, at both lane widths; reports
// the first few differences.
void checkPowers(const std::vector<float>& x, const std::vector<float>& y, int& bad)
{
    // Kept between calls: the slow test passes a billion pairs in parts.
    static std::vector<float> got, want;
    got.resize(x.size());
    want.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        want[i] = std::pow(x[i], y[i]);
    for (bool wide : {true, false}) {
        Testing::AllowWideAdjustmentRows(wide);
        Testing::VibrancePowers(x.data(), y.data(), got.data(), int(x.size()));
        for (size_t i = 0; i < x.size(); ++i) {
            if (!SameSample(got[i], want[i]) && !(std::isnan(got[i]) && std::isnan(want[i])) && ++bad <= 5)
                ADD_FAILURE() << std::hexfloat << "pow(" << x[i] << ", " << y[i] << ") = " << got[i] << " want "
                              << want[i] << (wide ? " (eight lanes)" : " (four lanes)");
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

// The exponents the rows raise to for the percentages they are given: the
// fixed ones and those of a few saturation settings.
std::vector<float> rowExponents()
{
    std::vector<float> e = {2.5f, 1.5f, 0.5f, 1.2f};
    for (double saturation : {-20.0, -1.0, -55.5, -99.99995, -100.0}) {
        const auto c = tVibranceSaturationKernel::MakeConstants(0, saturation);
        e.push_back(1.0f - c.absS);
        e.push_back(1.0f - 0.9f * c.absS);
    }
    return e;
}

// The kernel over the region of the plane of w pixels a row against the
// pixel body, sample for sample.
void checkRegion(double vibrance, double saturation, const Channels<float>& in, int w, const RectRegion& region)
{
    const int h = int(in[0].size()) / w;
    const PixelPlane src = MakePlane(kRGB, in, w);
    PixelPlane dst = src;
    tVibranceSaturationKernel(src, dst, vibrance, saturation).ProcessRegion(region, nullptr);
    const Channels<float> got = ReadChannels<float>(dst, kRGB);
    const auto c = tVibranceSaturationKernel::MakeConstants(vibrance, saturation);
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
            float p[3] = {in[0][i], in[1][i], in[2][i]};
            if (covered(x, y))
                tVibranceSaturationKernel::ProcessPixel(c, p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k)
                if (!SameSample(got[size_t(k)][i], p[k]) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << k << ": " << got[size_t(k)][i]
                                  << " want " << p[k];
        }
    EXPECT_EQ(bad, 0);
}

void checkRows(double vibrance, double saturation, unsigned seed)
{
    const int w = 131, h = 70;
    RectRegion region;
    region.add(IRect(3, 1, 130, 9));
    region.add(IRect(64, 20, 128, 69));
    region.add(IRect(0, 60, 7, 70));
    checkRegion(vibrance, saturation, EdgeChannels<float>(w * h, seed), w, region);
}

// check(vibrance, saturation, seed) for each setting, the seeds counted up
// from first, with the eight-pixel rows where the processor has them and
// with the four-pixel rows alone.
template <class Check>
void atBothWidths(const std::vector<std::pair<double, double>>& settings, unsigned first, Check check)
{
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Testing::AllowWideAdjustmentRows(wide);
        unsigned seed = first;
        for (const auto& [v, s] : settings) {
            SCOPED_TRACE(std::to_string(v) + " / " + std::to_string(s));
            check(v, s, seed++);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

TEST(VibranceSaturationRows, EqualThePixelBody)
{
    atBothWidths({{45, -20}, {0, 0}, {-60, 35}, {100, 100}, {-100, -100}, {30, -99.99995}, {0, -100}, {-100, 0},
                  {100, -50}, {0, 60}},
                 1, checkRows);
}

// Whole tiles (the rows take runs of thousands of samples a few hundred at
// a time) of smooth colours, with runs of pixels whose powers are all left
// to powf (a negative sample makes the bases negative), and NaN and
// infinities at the edges of the rows' parts of a run and between them.
TEST(VibranceSaturationRows, LongRunsEqualThePixelBody)
{
    const int w = 128, h = 128;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Channels<float> in(3, std::vector<float>(size_t(w) * h));
    for (size_t i = 0; i < in[0].size(); ++i)
        for (auto& ch : in)
            ch[i] = unit(rng);
    // Offsets in the first tile's run of 64 x 64 samples.
    for (int i = 300; i < 300 + 520; ++i) {
        in[0][size_t(i / 64 * w + i % 64)] = 0.75f;
        in[1][size_t(i / 64 * w + i % 64)] = -0.05f * float(1 + i % 7);
        in[2][size_t(i / 64 * w + i % 64)] = 0.25f;
    }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<int, float> odd[] = {{255, nan}, {256, inf}, {1023, -inf}, {1024 + 256, nan}, {2047, nan},
                                         {2048 + 257, inf}, {4095, nan}};
    for (const auto& [i, v] : odd)
        in[size_t(i % 3)][size_t(i / 64 * w + i % 64)] = v;
    RectRegion region;
    region.add(IRect(0, 0, w, h));
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Testing::AllowWideAdjustmentRows(wide);
        for (const auto& [v, s] : {std::pair{45.0, -20.0}, {-60.0, 35.0}, {100.0, -100.0}, {-30.0, -70.0}}) {
            SCOPED_TRACE(std::to_string(v) + " / " + std::to_string(s));
            checkRegion(v, s, in, w, region);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

// The rows' shortcuts on H (never below 0, so that a hue sector is known by
// its upper bound alone and the sector index needs no guard) and on a group
// without NaN (the largest sample is one of the three) at their edges: hues
// on and beside the sector bounds of the hue weight and of the way back to
// RGB, hues that round up to 6, huge, negative and subnormal samples,
// against the pixel body sample for sample at both lane widths.
Channels<float> hueEdgeSamples(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    Channels<float> c(3, std::vector<float>(size_t(n)));
    // H = 6 h at the hue weight's bounds h and at the sectors' integers.
    const float bounds[] = {0.0f, 0.99f, 1.0f, 1.8f, 2.0f, 3.0f, 4.0f, 4.02f, 5.0f, 5.1f, 6.0f};
    for (size_t i = 0; i < size_t(n); ++i) {
        float r, g, b;
        const int pick = int(rng() % 8);
        if (pick < 5) {
            // A hue a few steps of 2^-22 beside a bound, back to RGB at a
            // random value and saturation.
            const float H = std::fmod(bounds[rng() % 11] + float(int(rng() % 33) - 16) * 0x1p-22f + 6.0f, 6.0f);
            const float v = std::uniform_real_distribution<float>(0.05f, 1.0f)(rng);
            const float s = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
            const int k = std::min(int(H), 5);
            const float f = H - float(k), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
            const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
            r = rgb[k][0], g = rgb[k][1], b = rgb[k][2];
        } else if (pick == 5) {
            // Red largest and green a step below blue: H = 6 - tiny.
            r = 1.0f;
            b = std::uniform_real_distribution<float>(0.0f, 0.9f)(rng);
            g = std::nextafter(b, 0.0f);
        } else if (pick == 6) {
            // Huge samples with small ones of either sign.
            const float big[] = {3e38f, 2e38f, 1e38f, 0.0f, 1.0f, -1.0f};
            r = big[rng() % 6], g = big[rng() % 6], b = big[rng() % 6];
        } else {
            // Negative, subnormal and mixed.
            const float odd[] = {-0.5f, -1.0f, -1e-40f, 1e-40f, -0.0f, 0.25f, 1.5f, -2.0f};
            r = odd[rng() % 8], g = odd[rng() % 8], b = odd[rng() % 8];
        }
        const float ch[3] = {r, g, b};
        const int rot = pick >= 6 ? int(rng() % 3) : 0; // the wide ranges in every role
        for (int k = 0; k < 3; ++k)
            c[size_t(k)][i] = ch[(k + rot) % 3];
    }
    return c;
}

TEST(VibranceSaturationRows, HueEdgesEqualThePixelBody)
{
    const int w = 131, h = 40;
    RectRegion region;
    region.add(IRect(1, 0, 130, 40));
    atBothWidths({{45, -20}, {-60, 35}, {100, -100}, {-30, -70}, {0, 60}}, 70, [&](double v, double s, unsigned seed) {
        checkRegion(v, s, hueEdgeSamples(w * h, seed), w, region);
    });
}

// A sample for the kind's cases: the edge samples (0, 1, -0, NaN, the
// infinities, -0.5, 1.5, the 8-bit grid, spread near 0..1) and, an eighth
// of the time, subnormals, the smallest normal, huge values and 2.
float edgeOrTinySample(std::mt19937& rng)
{
    if (rng() % 8 != 0)
        return EdgeSample<float>(rng);
    const float tiny[] = {1e-45f, 1e-40f, -1e-40f, 1.1754942e-38f, 1.17549435e-38f, 3e38f, -3e38f, 2.0f};
    return tiny[rng() % 8];
}

// Red, green, blue and alpha of n pixels: edge samples, a quarter of the
// pixels gray or with a tied largest component, and a sixteenth scaled into
// the subnormals as a whole (their HSV from quotients of subnormals).
Channels<float> kindSamples(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    Channels<float> c(4, std::vector<float>(size_t(n)));
    for (size_t i = 0; i < size_t(n); ++i) {
        for (auto& ch : c)
            ch[i] = edgeOrTinySample(rng);
        const int pick = int(rng() % 16);
        if (pick == 0)
            c[1][i] = c[2][i] = c[0][i];
        else if (pick < 3)
            c[1][i] = c[0][i];
        else if (pick == 3)
            c[2][i] = c[1][i];
        else if (pick == 4)
            for (int k = 0; k < 3; ++k)
                c[size_t(k)][i] = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) * 1e-39f;
    }
    return c;
}

bool inRegion(const RectRegion& region, int x, int y)
{
    for (const IRect& r : region)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// The kind's Process from a plane into another one (or in place) against
// the pixel body over the union of the change (the colour channels change
// over all of it, whatever their own bits) and the source's alpha over
// alpha's own region when apart, byte for byte, at both lane widths:
// odd plane sizes, rectangles across tile edges and single rows and
// columns, channel masks without one of the colours or without alpha.
TEST(VibranceSaturationRows, ProcessEqualsThePixelBodyOnEdgeSamples)
{
    const std::uint32_t R = channelBit(ChannelId_Red), A = channelBit(ChannelId_Alpha);
    struct Change {
        std::uint32_t mask;
        IRect rect;
    };
    struct Case {
        const char* what;
        double vibrance, saturation;
        int w, h;
        bool inPlace;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"whole odd plane", 45, -20, 67, 45, false, {{RGBBits | A, IRect(0, 0, 67, 45)}}},
        {"rectangles across tile edges", -60, 35, 131, 70, false,
         {{RGBBits, IRect(3, 1, 130, 9)}, {RGBBits, IRect(64, 20, 128, 69)}, {A, IRect(0, 60, 7, 70)}}},
        {"red only and alpha apart, in place", 100, -100, 97, 66, true,
         {{R, IRect(1, 1, 96, 3)}, {A, IRect(60, 10, 66, 66)}}},
        {"one column and one row at a tile edge", 30, -99.99995, 65, 65, false,
         {{RGBBits, IRect(64, 0, 65, 65)}, {RGBBits | A, IRect(0, 63, 65, 64)}}},
        {"lowering both, odd offsets", -100, -55.5, 129, 67, false, {{RGBBits | A, IRect(5, 3, 126, 66)}}},
        {"raising both in place", 100, 100, 70, 3, true, {{RGBBits | A, IRect(1, 0, 69, 3)}}},
        {"saturation only", 0, 60, 33, 71, false, {{RGBBits, IRect(0, 7, 33, 70)}}},
    };
    const std::vector<ChannelId> rgba = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    unsigned seed = 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Adjustment_VibranceSaturation adjustment;
        adjustment.vibrance = k.vibrance;
        adjustment.saturation = k.saturation;
        DataStorage::ChannelRegions changed;
        for (const Change& ch : k.changes)
            changed.add(ch.mask, ch.rect);
        const RectRegion colour = MergeChangeRegions(changed), alpha = changed.region(ChannelId_Alpha);
        const Channels<float> in = kindSamples(k.w * k.h, seed++);
        const Channels<float> prior = kindSamples(k.w * k.h, seed++);
        const auto c = tVibranceSaturationKernel::MakeConstants(k.vibrance, k.saturation);
        Channels<float> want = k.inPlace ? in : prior;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                const size_t i = size_t(y * k.w + x);
                if (inRegion(colour, x, y)) {
                    float p[3] = {in[0][i], in[1][i], in[2][i]};
                    tVibranceSaturationKernel::ProcessPixel(c, p[0], p[1], p[2]);
                    for (int ch = 0; ch < 3; ++ch)
                        want[size_t(ch)][i] = p[ch];
                }
                if (!k.inPlace && inRegion(alpha, x, y))
                    want[3][i] = in[3][i];
            }
        for (bool wide : {true, false}) {
            SCOPED_TRACE(wide ? "eight lanes" : "four lanes");
            Testing::AllowWideAdjustmentRows(wide);
            PixelPlane source = MakePlane(rgba, in, k.w);
            PixelPlane other = MakePlane(rgba, prior, k.w);
            PixelPlane& destination = k.inPlace ? source : other;
            adjustment.Process(source, destination, changed, 0, nullptr, nullptr);
            const Channels<float> got = ReadChannels<float>(destination, rgba);
            int bad = 0;
            for (size_t ch = 0; ch < 4; ++ch)
                for (size_t i = 0; i < got[ch].size(); ++i)
                    if (!SameSample(got[ch][i], want[ch][i]) && ++bad <= 5)
                        ADD_FAILURE() << "at " << i % size_t(k.w) << "," << i / size_t(k.w) << " channel " << ch
                                      << ": " << std::hexfloat << got[ch][i] << " want " << want[ch][i];
            EXPECT_EQ(bad, 0);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

TEST(VibranceSaturationRows, PowersEqualPowf)
{
    std::vector<float> x, y;
    // Every 997th float of 0..1 against each exponent the rows use, in
    // whole groups of eight (the half-integer exponents take the root).
    for (float e : rowExponents()) {
        for (std::uint32_t u = 0; u <= 0x3f800000u; u += 997) {
            x.push_back(fromBits(u));
            y.push_back(e);
        }
        x.resize((x.size() + 7) / 8 * 8, 1.0f);
        y.resize(x.size(), e);
    }
    // The hue weight's varying exponent: seeded bases of 0..1 (every
    // binade alike) with exponents 0.01..1.
    std::mt19937 rng(7);
    for (int i = 0; i < 1 << 20; ++i) {
        x.push_back(fromBits(std::uint32_t(rng() % 0x3f800001u)));
        y.push_back(0.99f * fromBits(0x3f800000u - std::uint32_t(rng() % 0x00800000u)) + 0.01f);
        x.push_back(std::uniform_real_distribution<float>(0.0f, 0.4f)(rng));
        y.push_back(std::uniform_real_distribution<float>(0.01f, 1.0f)(rng));
    }
    // Edges: signed zeros, subnormals, 1 and its neighbours, negative and
    // large bases, infinities and NaN against exponents that take libm's
    // special cases (0, 1, odd integers, negative, huge, not finite).
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float bases[] = {0.0f, -0.0f, 1e-45f, 1e-40f, 1.17549435e-38f, 1e-30f, 0.5f, 0.99999994f, 1.0f,
                           1.0000001f, 2.0f, 3e5f, 3e38f, -0.5f, -1.0f, -2.0f, -3e38f, inf, -inf, nan};
    const float exponents[] = {0.0f, -0.0f, 1.0f, 3.0f, -3.0f, 0.5f, 2.5f, -0.75f, 1e-30f, 60.0f,
                               -60.0f, 1e10f, inf, -inf, nan};
    for (float b : bases)
        for (float e : exponents) {
            x.push_back(b);
            y.push_back(e);
        }
    // A count that leaves tails for the four lanes and for powf.
    x.resize(x.size() / 8 * 8 + 7, 0.25f);
    y.resize(x.size(), 2.5f);
    int bad = 0;
    checkPowers(x, y, bad);
    EXPECT_EQ(bad, 0);
}

// Slow: every float of 0..1 against each fixed exponent (the half-integer
// ones by the square root, those of 0..1 as lowering takes them), one
// exponent per test.
class VibranceSaturationRowsSlow : public ::testing::TestWithParam<float> {};

TEST_P(VibranceSaturationRowsSlow, PowersEqualPowfOverEveryUnitFloat)
{
    // The plain build checks every value; under the sanitizer the same lanes
    // would take many minutes without looking at anything new.
    if (TestSupport::kAddressSanitizer)
        GTEST_SKIP() << "every unit float is checked by the plain build";
    const float e = GetParam();
    int bad = 0;
    const std::uint32_t step = 1u << 22;
    std::vector<float> x, y;
    for (std::uint32_t first = 0; first <= 0x3f800000u && bad == 0; first += step) {
        x.clear();
        for (std::uint32_t u = first; u < first + step && u <= 0x3f800000u; ++u)
            x.push_back(fromBits(u));
        y.assign(x.size(), e);
        checkPowers(x, y, bad);
    }
    EXPECT_EQ(bad, 0);
}

// The fixed exponents, and lowering's two of the benchmarked setting
// (saturation -20), which take the rows' powers of exponents in 0..1.
float loweringExponent(double saturation, float share)
{
    return 1.0f - share * tVibranceSaturationKernel::MakeConstants(0, saturation).absS;
}
INSTANTIATE_TEST_SUITE_P(FixedExponents, VibranceSaturationRowsSlow,
                         ::testing::Values(2.5f, 1.5f, 0.5f, 1.2f, loweringExponent(-20, 1.0f),
                                           loweringExponent(-20, 0.9f)));

} // namespace
