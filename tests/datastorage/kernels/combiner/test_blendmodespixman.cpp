// The separable blend modes that pixman also has, against pixman, an
// independent compositor: Multiply, Screen, Overlay, Darken, Lighten,
// ColorDodge, ColorBurn, HardLight, SoftLight, Difference and Exclusion, on
// the all-pairs fixture with opaque, half and ramp alphas.
//
// pixman composites premultiplied colours and gives a premultiplied result
// with the union alpha; the processors take and give unpremultiplied colours.
// Both are compared premultiplied: our colour times our union alpha.
//
// a8r8g8b8: pixman works in 8-bit integers, rounding each product on its own
// and truncating its divisions (dodge, burn), so the two differ by a step or
// two; within 2 steps, the counts printed. Over opaque alphas the all-8-bit
// member is compared as it stands. Over translucent ones pixman sees the
// colours premultiplied and rounded to 8 bits, which loses up to half a step
// of the unpremultiplied colour, and the steep modes magnify that far past
// two steps; there the member with float colours and alphas and an 8-bit
// output is given exactly the unpremultiplied colours pixman's inputs stand
// for.
//
// rgba_float: pixman's float pipeline on the same colours; the all-float
// member against it within kFloatTolerance of the premultiplied result.

#include "kernels/combiner/blendmodes_model.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace BlendModes;

namespace {

constexpr int kSide = 256;
constexpr int kPixels = kSide * kSide;

// The widest premultiplied difference seen over the fixture was 5.0e-7
// (colour burn over ramp alphas, four float steps below 1; most modes stay
// within two steps); the tolerance leaves room for another pixman build.
constexpr double kFloatTolerance = 2e-6;

struct PixmanMode {
    const char* name;
    pixman_op_t op;
};

const PixmanMode kModes[] = {
    {"multiply", PIXMAN_OP_MULTIPLY},     {"screen", PIXMAN_OP_SCREEN},         {"overlay", PIXMAN_OP_OVERLAY},
    {"darken", PIXMAN_OP_DARKEN},         {"lighten", PIXMAN_OP_LIGHTEN},       {"color_dodge", PIXMAN_OP_COLOR_DODGE},
    {"color_burn", PIXMAN_OP_COLOR_BURN}, {"hard_light", PIXMAN_OP_HARD_LIGHT}, {"soft_light", PIXMAN_OP_SOFT_LIGHT},
    {"difference", PIXMAN_OP_DIFFERENCE}, {"exclusion", PIXMAN_OP_EXCLUSION},
};

enum AlphaKind { Opaque, Half, Ramp };

const char* alphaName(int k)
{
    return k == Opaque ? "opaque" : k == Half ? "half" : "ramp";
}

// 8-bit alpha levels of the fixture, as in the closed-formula tests.
int alphaLevel(int kind, bool layer, int x, int y)
{
    if (kind == Opaque)
        return 255;
    if (kind == Half)
        return 128;
    return layer ? (x * 11 + y * 5 + 3) & 255 : (x * 7 + y * 13) & 255;
}

int premultiplied8(int c, int a)
{
    return (c * a + 127) / 255;
}

// pixman's a8r8g8b8 result (premultiplied red and alpha) of src op dst.
void pixman8(pixman_op_t op, const std::vector<uint32_t>& srcPx, std::vector<uint32_t> dstPx, std::vector<int>& red,
             std::vector<int>& alpha)
{
    std::vector<uint32_t> s(srcPx);
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.data(), kSide * 4);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dstPx.data(), kSide * 4);
    pixman_image_composite32(op, si, nullptr, di, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(si);
    pixman_image_unref(di);
    red.resize(dstPx.size());
    alpha.resize(dstPx.size());
    for (size_t i = 0; i < dstPx.size(); ++i) {
        red[i] = int((dstPx[i] >> 16) & 255u);
        alpha[i] = int(dstPx[i] >> 24);
    }
}

struct Counts {
    long samples = 0;
    long off[3] = {0, 0, 0}; // by 1, by 2, by more
    int worst = 0;
    std::string first;

    void add(int d, const std::string& where)
    {
        ++samples;
        d = std::abs(d);
        worst = std::max(worst, d);
        if (d == 0)
            return;
        ++off[std::min(d, 3) - 1];
        if (d > 2 && first.empty())
            first = where;
    }
};

// Our premultiplied 8-bit red: the colour times the union alpha, rounded.
int ourPremultiplied(double r, double da, double sa)
{
    const double ao = da + sa - da * sa;
    return int(std::floor(r * ao + 0.5));
}

void compare8(const PixmanMode& pm, int kind, Counts& counts)
{
    const Mode& m = modeNamed(pm.name);
    std::vector<uint32_t> src(kPixels), dst(kPixels);
    // Unpremultiplied inputs of the processor: the 8-bit levels over opaque
    // alphas, else the exact fractions pixman's premultiplied inputs stand
    // for.
    const int t = kind == Opaque ? ChannelType_UInt8 : ChannelType_Float;
    Plane x1{t, kSide, kSide, std::vector<double>(kPixels)}, a1 = x1, x2 = x1, a2 = x1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + size_t(x);
            const int da = alphaLevel(kind, false, x, y), sa = alphaLevel(kind, true, x, y);
            const int d = premultiplied8(x, da), s = premultiplied8(y, sa);
            dst[i] = uint32_t(da) << 24 | uint32_t(d) << 16 | uint32_t(d) << 8 | uint32_t(d);
            src[i] = uint32_t(sa) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | uint32_t(s);
            if (t == ChannelType_UInt8) {
                x1.px[i] = x;
                x2.px[i] = y;
                a1.px[i] = da;
                a2.px[i] = sa;
            } else {
                x1.px[i] = da ? double(float(d) / float(da)) : 0.0;
                x2.px[i] = sa ? double(float(s) / float(sa)) : 0.0;
                a1.px[i] = double(float(da) / 255.0f);
                a2.px[i] = double(float(sa) / 255.0f);
            }
        }
    std::vector<int> red, alpha;
    pixman8(pm.op, src, dst, red, alpha);
    auto p = m.make(ChannelType_UInt8, ChannelType(t), ChannelType(t), ChannelType(t), ChannelType(t));
    ASSERT_TRUE(p);
    const std::vector<double> got = runDriver(*p, ChannelType_UInt8, x1, a1, x2, a2);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + size_t(x);
            const double da = alphaLevel(kind, false, x, y) / 255.0, sa = alphaLevel(kind, true, x, y) / 255.0;
            const int ours = ourPremultiplied(got[i], da, sa);
            std::ostringstream where;
            where << alphaName(kind) << " alphas at (" << x << ", " << y << "): ours " << got[i] << " (premultiplied "
                  << ours << "), pixman " << red[i] << " at alpha " << alpha[i];
            counts.add(ours - red[i], where.str());
        }
}

// The mode's index and the SIMD level: -1 the detected one (the vector rows
// of the modes that have them), 0 the scalar loops everywhere.
class BlendModePixman : public testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override { Testing::overrideSimdLevel(std::get<1>(GetParam())); }
    void TearDown() override { Testing::overrideSimdLevel(-1); }
};

TEST_P(BlendModePixman, A8R8G8B8WithinTwoSteps)
{
    const PixmanMode& pm = kModes[std::get<0>(GetParam())];
    std::ostringstream line;
    line << "pixman a8r8g8b8 " << pm.name << ":";
    for (int kind = Opaque; kind <= Ramp; ++kind) {
        Counts c;
        compare8(pm, kind, c);
        EXPECT_LE(c.worst, 2) << pm.name << ", " << c.first;
        line << " " << alphaName(kind) << " " << c.off[0] << " by 1, " << c.off[1] << " by 2, " << c.off[2]
             << " beyond, of " << c.samples << ";";
    }
    std::cout << line.str() << "\n";
    RecordProperty("pixman_a8r8g8b8", line.str());
}

// pixman's rgba_float result (premultiplied red and alpha).
void pixmanFloat(pixman_op_t op, std::vector<float> src, std::vector<float> dst, std::vector<float>& red,
                 std::vector<float>& alpha)
{
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_rgba_float, kSide, kSide, reinterpret_cast<uint32_t*>(src.data()), kSide * 16);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_rgba_float, kSide, kSide, reinterpret_cast<uint32_t*>(dst.data()), kSide * 16);
    pixman_image_composite32(op, si, nullptr, di, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(si);
    pixman_image_unref(di);
    red.resize(size_t(kPixels));
    alpha.resize(size_t(kPixels));
    for (size_t i = 0; i < size_t(kPixels); ++i) {
        red[i] = dst[i * 4];
        alpha[i] = dst[i * 4 + 3];
    }
}

TEST_P(BlendModePixman, RgbaFloatWithinTolerance)
{
    const PixmanMode& pm = kModes[std::get<0>(GetParam())];
    const Mode& m = modeNamed(pm.name);
    std::ostringstream line;
    line << "pixman rgba_float " << pm.name << ":";
    for (int kind = Opaque; kind <= Ramp; ++kind) {
        const int t = ChannelType_Float;
        Plane x1{t, kSide, kSide, std::vector<double>(kPixels)}, a1 = x1, x2 = x1, a2 = x1;
        std::vector<float> src(size_t(kPixels) * 4), dst(size_t(kPixels) * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = size_t(y) * kSide + size_t(x);
                const float cb = float(levelSample(t, x)), cs = float(levelSample(t, y));
                const float da = float(levelSample(t, alphaLevel(kind, false, x, y)));
                const float sa = float(levelSample(t, alphaLevel(kind, true, x, y)));
                x1.px[i] = cb;
                x2.px[i] = cs;
                a1.px[i] = da;
                a2.px[i] = sa;
                for (int k = 0; k < 3; ++k) {
                    dst[i * 4 + size_t(k)] = cb * da;
                    src[i * 4 + size_t(k)] = cs * sa;
                }
                dst[i * 4 + 3] = da;
                src[i * 4 + 3] = sa;
            }
        std::vector<float> red, alpha;
        pixmanFloat(pm.op, src, dst, red, alpha);
        auto p = m.make(ChannelType_Float, ChannelType_Float, ChannelType_Float, ChannelType_Float, ChannelType_Float);
        ASSERT_TRUE(p);
        const std::vector<double> got = runDriver(*p, ChannelType_Float, x1, a1, x2, a2);
        double worst = 0.0;
        long beyond = 0;
        std::string first;
        for (size_t i = 0; i < size_t(kPixels); ++i) {
            const double da = a1.px[i], sa = a2.px[i];
            const double ours = got[i] * (da + sa - da * sa);
            const double d = std::abs(ours - double(red[i]));
            worst = std::max(worst, d);
            if (d > kFloatTolerance && beyond++ == 0) {
                std::ostringstream where;
                where.precision(9);
                where << "at " << i % kSide << ", " << i / kSide << ": ours " << got[i] << " (premultiplied " << ours
                      << "), pixman " << red[i] << " at alpha " << alpha[i];
                first = where.str();
            }
        }
        EXPECT_EQ(beyond, 0) << pm.name << " " << alphaName(kind) << " alphas, first " << first;
        line << " " << alphaName(kind) << " worst " << worst << ";";
    }
    std::cout << line.str() << "\n";
    RecordProperty("pixman_rgba_float", line.str());
}

std::string pixmanCaseName(const testing::TestParamInfo<std::tuple<int, int>>& i)
{
    return std::string(kModes[std::get<0>(i.param)].name) + (std::get<1>(i.param) == 0 ? "_level0" : "_detected");
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModePixman,
                         testing::Combine(testing::Range(0, int(std::size(kModes))), testing::Values(-1)),
                         pixmanCaseName);

// The modes with vector rows once more on their scalar loops.
INSTANTIATE_TEST_SUITE_P(ScalarLoops, BlendModePixman, testing::Combine(testing::Values(1, 4, 2, 7, 0, 5), testing::Values(0)),
                         pixmanCaseName);

// Soft light's scalar loops (index 8) against pixman.
INSTANTIATE_TEST_SUITE_P(SoftLightScalarLoops, BlendModePixman, testing::Combine(testing::Values(8), testing::Values(0)),
                         pixmanCaseName);

// Difference (index 9) and Exclusion (10) on their scalar loops.
INSTANTIATE_TEST_SUITE_P(DiffExclScalarLoops, BlendModePixman, testing::Combine(testing::Values(9, 10), testing::Values(0)),
                         pixmanCaseName);

} // namespace
