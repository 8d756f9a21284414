// Black & White: the mixer's gray and the tint against the cases they must
// reach, and against a float32 numpy evaluation: exact for 8-bit ramps and
// every 16-bit value, within 1 ulp for float ramps (with -0.5, 1.5 and NaN),
// the hue wheel and a seeded plane.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/BlackAndWhiteKernel.h"
#include "document/adjust/kinds/BlackAndWhite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::BlackAndWhiteSettings;
using Ilvex::Document::tBlackAndWhiteKernel;
using Ilvex::Document::Adjustment_BlackAndWhite;

// The list must hold at most six weights, because the copy runs to the list's end and mixer has
// six places. Index 0 is the weight pure red follows and index 5 is its neighbour towards yellow,
// as the closed-form cases below rely on. Left alone, hue and saturation are 0, which means no
// tint.
BlackAndWhiteSettings settings(std::initializer_list<float> mixer, float hue = 0, float sat = 0)
{
    BlackAndWhiteSettings s;
    std::copy(mixer.begin(), mixer.end(), s.mixer);
    s.tintHue = hue;
    s.tintSaturation = sat;
    return s;
}

// Runs the scalar pixel body on one pixel and returns the result. ProcessPixel changes its
// arguments in place, so p is taken by value and handed back. The kernel's constructor wants
// planes, but the samples come as arguments, so empty planes do. Callers name T themselves, since
// a braced list gives the compiler nothing to deduce it from.
template <class T>
std::array<T, 3> pixel(const BlackAndWhiteSettings& s, std::array<T, 3> p)
{
    const PixelPlane dummy;
    PixelPlane out;
    tBlackAndWhiteKernel<T> k(dummy, out, s);
    k.ProcessPixel(p[0], p[1], p[2]);
    return p;
}

// The array behind an initializer_list lives as long as the list object it initialises. At
// namespace scope that is the whole run, so settings() can copy from it at any time.
const std::initializer_list<float> kDefault = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

// The untinted expectations all fit gray = m + w (M - m), with m and M the smallest and largest
// sample and w the weight at the pixel's hue. For 200, 100, 50 and w = 0.5 that is 50 + 0.5 * 150
// = 125.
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
        // With m = 0 and M = 1 the gray is the weight itself. The other five weights vary so that
        // any share of a neighbour leaking into pure red would show.
        EXPECT_EQ(pixel<float>(settings({1, others, others, others, others, others}), {1, 0, 0}), (PF{1, 1, 1}));
        EXPECT_EQ(pixel<float>(settings({0, others, others, others, others, others}), {1, 0, 0}), (PF{0, 0, 0}));
    }
    // Between red and yellow (H = 0.5) the mean of the two weights.
    for (float g : pixel<float>(settings({0.2f, 0, 0, 0, 0, 0.6f}), {1, 0.5f, 0}))
        EXPECT_NEAR(g, 0.4f, 1e-7f);
    // Weights beyond [0, 1] leave [m, M] and are clamped to the range.
    EXPECT_EQ(pixel<std::uint8_t>(settings({3, 3, 3, 3, 3, 3}), {200, 100, 50}), (P8{255, 255, 255}));
    // Here 50 - 2 * 19950 is far below 0, so the clamp has to come before the conversion to an
    // unsigned sample, which would otherwise wrap.
    EXPECT_EQ(pixel<std::uint16_t>(settings({-2, -2, -2, -2, -2, -2}), {20000, 100, 50}),
              (std::array<std::uint16_t, 3>{0, 0, 0}));
    // A gray pixel keeps its value without a tint.
    EXPECT_EQ(pixel<std::uint16_t>(settings({0.1f, 2, 3, -1, 0, 1}), {4321, 4321, 4321}),
              (std::array<std::uint16_t, 3>{4321, 4321, 4321}));
    // The tint threshold: 0.0000005 is no tint, 0.01 tints.
    EXPECT_EQ(pixel<std::uint8_t>(settings(kDefault, 0.3f, 0.0000005f), {200, 100, 50}), (P8{125, 125, 125}));
    // Only a difference from the untinted gray is asserted here; exact tinted values are left to
    // the numpy comparison.
    const P8 tinted = pixel<std::uint8_t>(settings(kDefault, 0.3f, 0.01f), {200, 100, 50});
    EXPECT_NE(tinted, (P8{125, 125, 125}));
    // NaN samples take the first table entry, no index outside the table.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both comparisons below are false for NaN, so the check also fails if the NaN passes through
    // to the result.
    const PF n = pixel<float>(settings({0.1f, 2, 3, -1, 0, 1}), {nan, 0.5f, 0.2f});
    EXPECT_TRUE(n[0] >= 0.0f && n[0] <= 1.0f);
}

// One set of parameters for the numpy comparison; the text names it in failure messages.
struct Case {
    const char* what;
    BlackAndWhiteSettings s;
};

// The settings each sample type is compared under. They cover weights inside and outside 0..1, no
// tint, tints of either sign, and a saturation just too small to count. A hue of 0.75 plus a third
// of a turn is 1.083, which has to wrap to 0.083.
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

// Builds the request line for the oracle: the sample type, the weights m0 to m5, then hue and
// saturation. The oracle reads this text, so names and format must change on both sides together.
std::string header(const char* type, const BlackAndWhiteSettings& s)
{
    std::ostringstream h;
    // Nine significant digits are enough to restore any float32 exactly. With the default six,
    // numpy could start from a slightly different weight and the exact comparisons would fail.
    h.precision(9);
    h << "blackwhite " << type;
    for (int j = 0; j < 6; ++j)
        h << " m" << j << "=" << s.mixer[j];
    h << " hue=" << s.tintHue << " sat=" << s.tintSaturation;
    return h.str();
}

// Sends whole channels through ProcessRegion, so the walk over the plane is tested along with the
// arithmetic.
template <class T>
Channels<T> runPlane(const Channels<T>& in, int w, const BlackAndWhiteSettings& s)
{
    const PixelPlane src = MakePlane(kRGB, in, w);
    // Copying gives the destination the source's size and format. A pixel the walk missed would
    // keep its source colour.
    PixelPlane dst = src;
    tBlackAndWhiteKernel<T> k(src, dst, s);
    RectRegion r;
    r.add(src.rect());
    k.ProcessRegion(r, nullptr);
    return ReadChannels<T>(dst, kRGB);
}

// Runs every case over the same input. The type text must name the same sample type as T, as
// nothing ties the two together. A tolerance of 0 asks for equal samples.
template <class T>
void compare(const char* type, const Channels<T>& in, int w, std::int64_t tolerance)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        ExpectOracle(header(type, c.s), in, runPlane(in, w, c.s), tolerance);
    }
}

// Pixels whose chroma is 0, 1 or 2: the integer test for a hue.
Channels<std::uint8_t> nearGray()
{
    Channels<std::uint8_t> c(3);
    // The three base-3 digits of d are the offsets of the three channels, so each v meets all 27
    // combinations. For example d = 14 gives v + 2, v + 1, v + 1. The last v is 252, so the
    // largest sample is 254 and nothing overflows.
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
    // A width of 27 puts all the combinations for one v in one row.
    compare<std::uint8_t>("u8", nearGray(), 27, 0);
    compare<std::uint8_t>("u8", RandomChannels<std::uint8_t>(3, 64 * 64, 7), 64, 0);
}

TEST(BlackAndWhiteKernel, EverySixteenBitValueExact)
{
    compare<std::uint16_t>("u16", IntegerRamps<std::uint16_t>(3), 256, 0);
}

TEST(BlackAndWhiteKernel, FloatWithinOneUlp)
{
    // One ulp leaves room for a last-bit rounding difference between the kernel and numpy.
    compare<float>("f32", FloatRamps(), 16, 1);
    compare<float>("f32", HueWheel(0.6f, 0.9f), 360, 1);
    compare<float>("f32", RandomChannels<float>(3, 64 * 64, 8), 64, 1);
}

// ---------------------------------------------------------------------------
// The adjustment

TEST(BlackAndWhite, IdentityAndSettings)
{
    Adjustment_BlackAndWhite a;
    EXPECT_EQ(a.GetType(), Ilvex::Document::AdjustmentType_BlackAndWhite);
    // Qt shows a doubled ampersand as one in menu and button texts, where a single one would mark
    // a shortcut key.
    EXPECT_EQ(ClassInfo(a, "AdjustmentName"), "Black && White");
    EXPECT_EQ(ClassInfo(a, "AdjustmentIcon"), "adjustment/BlackAndWhite");
    EXPECT_FALSE(a.IsCompatible(ColorSpace_Gray));

    // These weights are exact in binary and all different, so the round trip can be compared with
    // == and a swapped pair is noticed.
    const float mixer[6] = {0.25f, -1.5f, 2.75f, 0.125f, 3.0f, -2.0f};
    std::copy(std::begin(mixer), std::end(mixer), a.mixer);
    a.hue = 0.3f;
    a.saturation = 0.45f;
    a.coloration = 0.7f;
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    QStringList want = {"BlackAndWhite/Coloration", "BlackAndWhite/Hue", "BlackAndWhite/MixerParams/size",
                        "BlackAndWhite/Saturation"};
    // Array elements count from 1, so element i holds mixer[i - 1]; 2/V below is mixer[1], which
    // is -1.5.
    for (int i = 1; i <= 6; ++i)
        want << QStringLiteral("BlackAndWhite/MixerParams/%1/V").arg(i);
    QStringList keys = store.allKeys();
    keys.sort();
    want.sort();
    EXPECT_EQ(keys, want);
    EXPECT_EQ(store.value("BlackAndWhite/MixerParams/size").toInt(), 6);
    EXPECT_EQ(store.value("BlackAndWhite/MixerParams/2/V").toDouble(), -1.5);

    Adjustment_BlackAndWhite b;
    b.ReadParams(root);
    EXPECT_TRUE(a.IsEqual(b));
    // Coloration takes part in equality though the pixels ignore it.
    b.coloration = 0.0f;
    EXPECT_FALSE(a.IsEqual(b));

    // Eight elements: six are read, the rest ignored.
    store.setValue("BlackAndWhite/MixerParams/size", 8);
    store.setValue("BlackAndWhite/MixerParams/7/V", 9.0);
    store.setValue("BlackAndWhite/MixerParams/8/V", 9.0);
    Adjustment_BlackAndWhite c;
    c.ReadParams(root);
    EXPECT_TRUE(std::equal(std::begin(mixer), std::end(mixer), c.mixer));
    // Three elements: the other weights keep their values; a text that is
    // no number reads 0.
    store.setValue("BlackAndWhite/MixerParams/size", 3);
    store.setValue("BlackAndWhite/MixerParams/2/V", "heavy");
    // A fresh object, so weights 4 to 6 show the default of 0.5 rather than values from an earlier
    // read.
    Adjustment_BlackAndWhite d;
    d.ReadParams(root);
    const float partly[6] = {0.25f, 0.0f, 2.75f, 0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(std::equal(std::begin(partly), std::end(partly), d.mixer));
    // No array at all leaves every weight; missing keys read 0.
    store.remove("BlackAndWhite/MixerParams");
    store.remove("BlackAndWhite/Hue");
    d.ReadParams(root);
    EXPECT_TRUE(std::equal(std::begin(partly), std::end(partly), d.mixer));
    // d held 0.3 from the read before, so a missing hue is reset while missing weights are kept.
    // Saturation is still in the store.
    EXPECT_EQ(d.hue, 0.0f);
    EXPECT_EQ(d.saturation, 0.45f);
    d.SetDefaults();
    EXPECT_TRUE(d.IsEqual(Adjustment_BlackAndWhite()));
}

TEST(BlackAndWhite, WorkingFormatKeepsTheSampleType)
{
    // Lab and CMYK are worked on as RGB in the same sample type, with alpha only where the input
    // has it. The last flag is true only for the row whose format stays as it is.
    ExpectWorkingFormats(Adjustment_BlackAndWhite(),
                         {{"RGB", RGBBits | AlphaBit, ChannelType_UInt8, RGBBits | AlphaBit, ChannelType_UInt8, true},
                          {"Lab with alpha", LabBits | AlphaBit, ChannelType_UInt16, RGBBits | AlphaBit,
                           ChannelType_UInt16, false},
                          {"CMYK", CMYKBits, ChannelType_Float, RGBBits, ChannelType_Float, false}});
}

TEST(BlackAndWhite, ProcessWithoutColourBitsCopiesAlphaOnly)
{
    Adjustment_BlackAndWhite a;
    a.mixer[0] = 2.0f;
    PixelPlane source(RGBBits | AlphaBit, ChannelType_UInt16, ISize(70, 66));
    randomFill(source, RGBBits | AlphaBit, 21);
    PixelPlane other(RGBBits | AlphaBit, ChannelType_UInt16, source.size());
    // A second seed keeps the two planes different, so a copied channel can be told from an
    // untouched one.
    randomFill(other, RGBBits | AlphaBit, 22);
    const PixelPlane before = other;
    DataStorage::ChannelRegions alphaOnly;
    alphaOnly.add(AlphaBit, other.rect());
    a.Process(source, other, alphaOnly, 0, nullptr, nullptr);
    EXPECT_EQ(Samples(other, ChannelId_Alpha).bytes, Samples(source, ChannelId_Alpha).bytes);
    for (ChannelId id : idsOf(RGBBits))
        EXPECT_EQ(Samples(other, id).bytes, Samples(before, id).bytes);

    // Through the adjustment, every colour channel ends at the kernel's gray.
    a.Process(source, other, Whole(source, RGBBits), 0, nullptr, nullptr);
    const Channels<std::uint16_t> in = ReadChannels<std::uint16_t>(source, kRGB);
    const Channels<std::uint16_t> out = ReadChannels<std::uint16_t>(other, kRGB);
    // Only the weights are carried over, so the adjustment's hue and saturation must stay at their
    // defaults here.
    BlackAndWhiteSettings s;
    std::copy(std::begin(a.mixer), std::end(a.mixer), s.mixer);
    for (size_t i = 0; i < in[0].size(); ++i) {
        std::array<std::uint16_t, 3> p = {in[0][i], in[1][i], in[2][i]};
        p = pixel<std::uint16_t>(s, p);
        ASSERT_EQ((std::array<std::uint16_t, 3>{out[0][i], out[1][i], out[2][i]}), p) << i;
    }
}

TEST(BlackAndWhite, WalkReachesEveryPixel)
{
    Adjustment_BlackAndWhite a;
    const float mixer[6] = {0.9f, 0.1f, 0.4f, 0.7f, 1.3f, -0.2f};
    std::copy(std::begin(mixer), std::end(mixer), a.mixer);
    a.hue = 0.6f;
    a.saturation = 0.3f;
    // These numbers repeat those given to the adjustment above and must be changed together with
    // them.
    BlackAndWhiteSettings s = settings({0.9f, 0.1f, 0.4f, 0.7f, 1.3f, -0.2f}, 0.6f, 0.3f);
    ExpectWalkReachesEveryPixel<std::uint8_t>(a, kRGB, [&](std::vector<std::uint8_t>& p) {
        const auto o = pixel<std::uint8_t>(s, {p[0], p[1], p[2]});
        std::copy(o.begin(), o.end(), p.begin());
    });
}

} // namespace
