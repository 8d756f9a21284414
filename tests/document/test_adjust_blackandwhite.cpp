// Black & White: the mixer's gray and the tint against the cases they must
// reach, and against a float32 numpy evaluation: exact for 8-bit ramps and
// every 16-bit value, within 1 ulp for float ramps (with -0.5, 1.5 and NaN),
// the hue wheel and a seeded plane.

#include "AdjustOracle.h"
#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/BlackAndWhiteKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::BlackAndWhiteSettings;
using Ilvex::Document::tBlackAndWhiteKernel;

BlackAndWhiteSettings settings(std::initializer_list<float> mixer, float hue = 0, float sat = 0)
{
    BlackAndWhiteSettings s;
    std::copy(mixer.begin(), mixer.end(), s.mixer);
    s.tintHue = hue;
    s.tintSaturation = sat;
    return s;
}

template <class T>
std::array<T, 3> pixel(const BlackAndWhiteSettings& s, std::array<T, 3> p)
{
    const PixelPlane dummy;
    PixelPlane out;
    tBlackAndWhiteKernel<T> k(dummy, out, s);
    k.ProcessPixel(p[0], p[1], p[2]);
    return p;
}

const std::initializer_list<float> kDefault = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

TEST(BlackAndWhiteKernel, ClosedFormCases)
{
    using P8 = std::array<std::uint8_t, 3>;
    using PF = std::array<float, 3>;
    // Default weights: the HSL lightness (max + min) / 2.
    EXPECT_EQ(pixel<std::uint8_t>(settings(kDefault), {200, 100, 50}), (P8{125, 125, 125}));
    // 255, 0, 0: gray 127.5 rounds half away from zero; a full tint of hue
    // 0 gives the red back.
    EXPECT_EQ(pixel<std::uint8_t>(settings(kDefault), {255, 0, 0}), (P8{128, 128, 128}));
    EXPECT_EQ(pixel<std::uint8_t>(settings(kDefault, 0, 1), {255, 0, 0}), (P8{255, 0, 0}));
    // Pure red follows the Red weight alone.
    for (float others : {0.0f, 0.7f, 3.0f}) {
        EXPECT_EQ(pixel<float>(settings({1, others, others, others, others, others}), {1, 0, 0}), (PF{1, 1, 1}));
        EXPECT_EQ(pixel<float>(settings({0, others, others, others, others, others}), {1, 0, 0}), (PF{0, 0, 0}));
    }
    // Between red and yellow (H = 0.5) the mean of the two weights.
    for (float g : pixel<float>(settings({0.2f, 0, 0, 0, 0, 0.6f}), {1, 0.5f, 0}))
        EXPECT_NEAR(g, 0.4f, 1e-7f);
    // Weights beyond [0, 1] leave [m, M] and are clamped to the range.
    EXPECT_EQ(pixel<std::uint8_t>(settings({3, 3, 3, 3, 3, 3}), {200, 100, 50}), (P8{255, 255, 255}));
    EXPECT_EQ(pixel<std::uint16_t>(settings({-2, -2, -2, -2, -2, -2}), {20000, 100, 50}),
              (std::array<std::uint16_t, 3>{0, 0, 0}));
    // A gray pixel keeps its value without a tint.
    EXPECT_EQ(pixel<std::uint16_t>(settings({0.1f, 2, 3, -1, 0, 1}), {4321, 4321, 4321}),
              (std::array<std::uint16_t, 3>{4321, 4321, 4321}));
    // The tint threshold: 0.0000005 is no tint, 0.01 tints.
    EXPECT_EQ(pixel<std::uint8_t>(settings(kDefault, 0.3f, 0.0000005f), {200, 100, 50}), (P8{125, 125, 125}));
    const P8 tinted = pixel<std::uint8_t>(settings(kDefault, 0.3f, 0.01f), {200, 100, 50});
    EXPECT_NE(tinted, (P8{125, 125, 125}));
    // NaN samples take the first table entry, no index outside the table.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PF n = pixel<float>(settings({0.1f, 2, 3, -1, 0, 1}), {nan, 0.5f, 0.2f});
    EXPECT_TRUE(n[0] >= 0.0f && n[0] <= 1.0f);
}

struct Case {
    const char* what;
    BlackAndWhiteSettings s;
};

std::vector<Case> cases()
{
    return {
        {"defaults", settings(kDefault)},
        {"mixed weights", settings({0.2f, -1.0f, 2.5f, 0.9f, 0.1f, 1.7f})},
        {"weights with tint", settings({0.8f, 0.3f, 0.1f, 0.6f, 1.2f, -0.4f}, 0.3f, 0.6f)},
        {"full red tint", settings(kDefault, 0.0f, 1.0f)},
        {"tint below the threshold", settings({0.4f, 0.6f, 0.2f, 0.7f, 0.3f, 0.9f}, 0.7f, 0.0000005f)},
        {"tint hue wrapping past 1", settings({0.3f, 0.9f, 0.5f, 0.1f, 0.7f, 0.2f}, 0.75f, 0.8f)},
        {"negative tint saturation", settings({0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f}, 0.95f, -0.4f)},
    };
}

std::string header(const char* type, const BlackAndWhiteSettings& s)
{
    std::ostringstream h;
    h.precision(9);
    h << "blackwhite " << type;
    for (int j = 0; j < 6; ++j)
        h << " m" << j << "=" << s.mixer[j];
    h << " hue=" << s.tintHue << " sat=" << s.tintSaturation;
    return h.str();
}

template <class T>
Channels<T> runPlane(const Channels<T>& in, int w, const BlackAndWhiteSettings& s)
{
    const PixelPlane src = MakePlane(kRGB, in, w);
    PixelPlane dst = src;
    tBlackAndWhiteKernel<T> k(src, dst, s);
    RectRegion r;
    r.add(src.rect());
    k.ProcessRegion(r, nullptr);
    return ReadChannels<T>(dst, kRGB);
}

template <class T>
void compare(const char* type, const Channels<T>& in, int w, std::int64_t tolerance)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const Channels<T> ours = runPlane(in, w, c.s);
        std::string error;
        const Channels<T> want = AdjustOracle::Run<T>(header(type, c.s), in, error);
        ASSERT_EQ(want.size(), 3u) << error;
        int bad = 0;
        for (int k = 0; k < 3; ++k) {
            for (size_t i = 0; i < in[0].size() && bad < 5; ++i) {
                const bool ok = std::is_floating_point_v<T>
                                    ? AdjustOracle::UlpDistance(float(ours[size_t(k)][i]), float(want[size_t(k)][i]))
                                          <= tolerance
                                    : ours[size_t(k)][i] == want[size_t(k)][i];
                if (!ok) {
                    ++bad;
                    ADD_FAILURE() << "pixel " << i << " channel " << k << ": " << double(ours[size_t(k)][i])
                                  << " vs " << double(want[size_t(k)][i]) << " (in " << double(in[0][i]) << ", "
                                  << double(in[1][i]) << ", " << double(in[2][i]) << ")";
                }
            }
        }
    }
}

// Pixels whose chroma is 0, 1 or 2: the integer test for a hue.
Channels<std::uint8_t> nearGray()
{
    Channels<std::uint8_t> c(3);
    for (int v = 0; v < 254; v += 3)
        for (int d = 0; d < 27; ++d) {
            c[0].push_back(std::uint8_t(v + d % 3));
            c[1].push_back(std::uint8_t(v + d / 3 % 3));
            c[2].push_back(std::uint8_t(v + d / 9));
        }
    while (c[0].size() % 27)
        for (auto& ch : c)
            ch.push_back(0);
    return c;
}

TEST(BlackAndWhiteKernel, EightBitRampsExact)
{
    compare<std::uint8_t>("u8", IntegerRamps<std::uint8_t>(3), 256, 0);
    compare<std::uint8_t>("u8", nearGray(), 27, 0);
    compare<std::uint8_t>("u8", RandomChannels<std::uint8_t>(3, 64 * 64, 7), 64, 0);
}

TEST(BlackAndWhiteKernel, EverySixteenBitValueExact)
{
    compare<std::uint16_t>("u16", IntegerRamps<std::uint16_t>(3), 256, 0);
}

TEST(BlackAndWhiteKernel, FloatWithinOneUlp)
{
    compare<float>("f32", FloatRamps(), 16, 1);
    compare<float>("f32", HueWheel(0.6f, 0.9f), 360, 1);
    compare<float>("f32", RandomChannels<float>(3, 64 * 64, 8), 64, 1);
}

} // namespace
