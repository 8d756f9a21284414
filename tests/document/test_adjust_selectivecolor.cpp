// Selective Color: the range weights and changes against the cases they
// must reach (both methods, RGB and CMYK, 8-bit, 16-bit and float), and
// against a float32 numpy evaluation: exact for 8-bit ramps and every
// 16-bit value, within 1 ulp for float ramps (with -0.5, 1.5, NaN), the hue
// wheel and a seeded plane.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/SelectiveColorKernel.h"
#include "document/adjust/kinds/SelectiveColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::ApplySelectiveColor;
using Ilvex::Document::SelectiveColorParams;
using Ilvex::Document::Adjustment_SelectiveColor;

// The enumerators are row indexes into SelectiveColorParams::values, from Reds = 0 to Blacks = 8.
// The header sent to the oracle writes the rows in this order, so reordering them would change the
// meaning of the test data.
enum Range { Reds, Yellows, Greens, Cyans, Blues, Magentas, Whites, Neutrals, Blacks };
// Column indexes 0 to 3 into a row of values. The settings test ties them to stored names, for
// example [Reds][C] to Reds/Cyan.
enum Ink { C, M, Y, K };

// One amount as a fraction: the +50 of the case titles is 0.5 here, and the full range runs from
// -1 to 1.
struct Amount {
    Range range;
    Ink ink;
    float value;
};

// Amounts not listed keep the value a new SelectiveColorParams gives them, which the cases rely on
// being zero. If a pair is listed twice, the later entry wins.
SelectiveColorParams params(bool relative, std::initializer_list<Amount> amounts)
{
    SelectiveColorParams p;
    p.relative = relative;
    for (const Amount& a : amounts)
        p.values[a.range][a.ink] = a.value;
    return p;
}

// Runs the kernel directly on planar samples, w pixels to a row, and returns the result in the
// order of ids, so that callers can compare input and output channel by channel.
template <class T>
Channels<T> runPlane(const std::vector<ChannelId>& ids, const Channels<T>& in, int w, const SelectiveColorParams& p)
{
    const PixelPlane src = MakePlane(ids, in, w);
    // Another plane object sharing the channels: the destination takes the
    // source over the region and is then changed there.
    PixelPlane dst = src;
    // The region spans the full plane, so each input sample belongs to the area being changed.
    RectRegion r;
    r.add(src.rect());
    ApplySelectiveColor<T>(p, src, dst, r, nullptr);
    return ReadChannels<T>(dst, ids);
}

// Wraps one pixel as a 1 x 1 plane. The model follows from the array length: 3 means RGB and
// anything else is run as CMYK, so N must be 3 or 4.
template <class T, size_t N>
std::array<T, N> pixel(const SelectiveColorParams& p, std::array<T, N> px)
{
    Channels<T> in(N);
    for (size_t k = 0; k < N; ++k)
        in[k].push_back(px[k]);
    const Channels<T> out = runPlane<T>(N == 3 ? kRGB : kCMYK, in, 1, p);
    for (size_t k = 0; k < N; ++k)
        px[k] = out[k][0];
    return px;
}

using P8 = std::array<std::uint8_t, 3>;

TEST(SelectiveColorKernel, ClosedFormCases)
{
    struct Row {
        const char* what;
        SelectiveColorParams p;
        P8 in, want;
    };
    // For (200, 60, 40) the Reds weight is 200 - 60 = 140. Cyan +50 absolute takes 0.5 * 140 = 70
    // from red, giving 130. Relative scales that by the headroom 55 / 255, about 15, giving 185.
    // With Black +50, green falls to 27 and not below 0, which fits a change limited to the
    // sample's own share: 60 - 140 * 60 / 255.
    const Row rows[] = {
        {"full red has no headroom, relative", params(true, {{Reds, C, 1}}), {255, 0, 0}, {255, 0, 0}},
        {"full red, absolute", params(false, {{Reds, C, 1}}), {255, 0, 0}, {0, 0, 0}},
        {"Reds Cyan +50, relative", params(true, {{Reds, C, 0.5f}}), {200, 60, 40}, {185, 60, 40}},
        {"Reds Cyan +50, absolute", params(false, {{Reds, C, 0.5f}}), {200, 60, 40}, {130, 60, 40}},
        {"Reds Black +50, relative", params(true, {{Reds, K, 0.5f}}), {200, 60, 40}, {185, 27, 18}},
        {"Reds Black +50, absolute", params(false, {{Reds, K, 0.5f}}), {200, 60, 40}, {130, 27, 18}},
        {"Reds Cyan -50 Magenta +20, relative", params(true, {{Reds, C, -0.5f}, {Reds, M, 0.2f}}), {200, 60, 40},
         {215, 38, 40}},
        {"mid gray untouched by Neutrals", params(false, {{Neutrals, C, 1}, {Neutrals, K, -1}}), {100, 100, 100},
         {100, 100, 100}},
        {"light gray, Neutrals Cyan +50 absolute", params(false, {{Neutrals, C, 0.5f}}), {230, 230, 230},
         {127, 230, 230}},
        {"light gray, Whites Black +100 absolute", params(false, {{Whites, K, 1}}), {230, 230, 230}, {45, 45, 45}},
        {"dark gray, Blacks Black -100 absolute", params(false, {{Blacks, K, -1}}), {20, 20, 20}, {219, 219, 219}},
        {"outside the range", params(false, {{Reds, C, 1}, {Reds, M, -1}, {Reds, K, 1}}), {10, 200, 30},
         {10, 200, 30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(pixel<std::uint8_t>(r.p, r.in), r.want);
    }
    // CMYK pure red ink: absolute adds cyan, relative has none to scale.
    using C8 = std::array<std::uint8_t, 4>;
    // Cyan starts at 0 under a full Reds weight, so +50 absolute adds 127.5, stored as 128.
    EXPECT_EQ(pixel<std::uint8_t>(params(false, {{Reds, C, 0.5f}}), C8{0, 255, 255, 0}), (C8{128, 255, 255, 0}));
    EXPECT_EQ(pixel<std::uint8_t>(params(true, {{Reds, C, 0.5f}}), C8{0, 255, 255, 0}), (C8{0, 255, 255, 0}));
    // 16-bit and float forms of (200, 60, 40), Reds Cyan +50 relative.
    EXPECT_EQ(pixel<std::uint16_t>(params(true, {{Reds, C, 0.5f}}), std::array<std::uint16_t, 3>{51400, 15420, 10280}),
              (std::array<std::uint16_t, 3>{47520, 15420, 10280}));
    const auto f = pixel<float>(params(true, {{Reds, C, 0.5f}}), std::array<float, 3>{200 / 255.f, 60 / 255.f, 40 / 255.f});
    // The expected values are written to five decimals, hence a tolerance instead of equality. Red
    // is 200/255 - 0.5 * (140/255) * (55/255) = 0.72511; the other two are simply the input.
    EXPECT_NEAR(f[0], 0.72511f, 1e-5f);
    EXPECT_NEAR(f[1], 0.23529f, 1e-5f);
    EXPECT_NEAR(f[2], 0.15686f, 1e-5f);
}

TEST(SelectiveColorKernel, AllAmountsZeroWriteBack)
{
    // Zero amounts must return the input bit for bit in both methods, so the trip through
    // normalised values and back may not lose anything.
    for (bool relative : {true, false}) {
        const SelectiveColorParams p = params(relative, {});
        const Channels<std::uint8_t> rgb8 = IntegerRamps<std::uint8_t>(3);
        EXPECT_EQ(runPlane(kRGB, rgb8, 256, p), rgb8);
        const Channels<std::uint16_t> cmyk16 = IntegerRamps<std::uint16_t>(4);
        EXPECT_EQ(runPlane(kCMYK, cmyk16, 256, p), cmyk16);
        // The vectors are compared with ==, under which a NaN would never match itself, so this
        // check needs input without NaN.
        const Channels<float> f = RandomChannels<float>(3, 64 * 64, 3);
        EXPECT_EQ(runPlane(kRGB, f, 64, p), f);
    }
}

// A titled parameter set for the oracle comparison; the title ends up in the failure trace.
struct Case {
    const char* what;
    SelectiveColorParams p;
};

// Built anew on each call, but the generator is local and has a fixed seed, so repeated calls
// within a run give the same list.
std::vector<Case> cases()
{
    std::vector<Case> c = {
        {"Reds cyan, relative", params(true, {{Reds, C, 0.35f}})},
        {"Reds cyan and black, absolute", params(false, {{Reds, C, 0.5f}, {Reds, K, 0.5f}})},
        {"every hue range, relative",
         params(true, {{Yellows, Y, -0.4f}, {Greens, M, 0.6f}, {Cyans, C, -1}, {Blues, K, 0.3f},
                       {Magentas, M, 1}, {Reds, Y, 0.2f}})},
        {"whites, neutrals, blacks, absolute",
         params(false, {{Whites, K, 0.7f}, {Neutrals, C, -0.25f}, {Neutrals, K, 0.1f}, {Blacks, Y, -0.8f}})},
    };
    // Every amount set, seeded, both methods.
    std::mt19937 rng(99);
    // One generator feeds both passes, so the relative and the absolute set hold different
    // amounts.
    for (bool relative : {true, false}) {
        SelectiveColorParams p;
        p.relative = relative;
        // Whole percentages from -100 to 100 are divided by 100. The distribution may yield other
        // numbers with another standard library; that does no harm, because the header passes the
        // actual amounts to the oracle.
        for (auto& range : p.values)
            for (float& v : range)
                v = float(std::uniform_int_distribution<int>(-100, 100)(rng)) / 100.0f;
        c.push_back({relative ? "seeded amounts, relative" : "seeded amounts, absolute", p});
    }
    return c;
}

// Describes a run to the oracle in one line: sample type, model, method as 1 or 0, then 36
// amounts, range by range with four inks each.
std::string header(const char* type, const char* model, const SelectiveColorParams& p)
{
    std::ostringstream h;
    // Nine digits let the oracle rebuild the same float32 amounts; the default of six could change
    // their last bits.
    h.precision(9);
    h << "selective " << type << " model=" << model << " relative=" << (p.relative ? 1 : 0) << " values=";
    // The test on k and c leaves out the comma before the very first amount and puts one before
    // each of the others.
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 4; ++c)
            h << (k || c ? "," : "") << p.values[k][c];
    return h.str();
}

// Runs the full case list over one input and hands both input and result to the oracle. ulps is
// the allowed distance, where 0 asks for identical values.
template <class T>
void compare(const char* type, const std::vector<ChannelId>& ids, const Channels<T>& in, int w, std::int64_t ulps)
{
    // The model name comes from the number of channels, so ids must be the RGB or the CMYK list.
    const char* model = ids.size() == 4 ? "cmyk" : "rgb";
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.what) + " " + model + " " + type);
        ExpectOracle(header(type, model, c.p), in, runPlane(ids, in, w, c.p), ulps);
    }
}

TEST(SelectiveColorKernel, EightBitExact)
{
    // The type tag is plain text for the oracle and nothing here ties it to the template argument,
    // so the two have to be changed together. The ramps are joined by random pixels for channel
    // combinations that a ramp does not reach.
    compare<std::uint8_t>("u8", kRGB, IntegerRamps<std::uint8_t>(3), 256, 0);
    compare<std::uint8_t>("u8", kRGB, RandomChannels<std::uint8_t>(3, 64 * 64, 4), 64, 0);
    compare<std::uint8_t>("u8", kCMYK, IntegerRamps<std::uint8_t>(4), 256, 0);
    compare<std::uint8_t>("u8", kCMYK, RandomChannels<std::uint8_t>(4, 64 * 64, 5), 64, 0);
}

TEST(SelectiveColorKernel, EverySixteenBitValueExact)
{
    compare<std::uint16_t>("u16", kRGB, IntegerRamps<std::uint16_t>(3), 256, 0);
    compare<std::uint16_t>("u16", kCMYK, IntegerRamps<std::uint16_t>(4), 256, 0);
}

TEST(SelectiveColorKernel, FloatWithinOneUlp)
{
    // Floats are allowed one ulp where the integer runs ask for equality, since rounding to an
    // integer level hides last-bit differences.
    compare<float>("f32", kRGB, FloatRamps(), 16, 1);
    compare<float>("f32", kRGB, HueWheel(0.7f, 0.8f), 360, 1);
    compare<float>("f32", kRGB, RandomChannels<float>(3, 64 * 64, 6), 64, 1);
    compare<float>("f32", kCMYK, RandomChannels<float>(4, 64 * 64, 7), 64, 1);
}

// ---------------------------------------------------------------------------
// The adjustment

TEST(SelectiveColor, IdentityNamesAndSettings)
{
    Adjustment_SelectiveColor a;
    EXPECT_EQ(a.GetType(), Ilvex::Document::AdjustmentType_SelectiveColor);
    EXPECT_EQ(ClassInfo(a, "AdjustmentName"), "SelectiveColor");
    EXPECT_EQ(ClassInfo(a, "AdjustmentIcon"), "adjustment/SelectiveColor");
    // Gray has none of the colour components the ranges are told apart by, so the adjustment must
    // refuse it.
    EXPECT_FALSE(a.IsCompatible(ColorSpace_Gray));
    // The list is shifted by one against the range index: names[0] belongs to k = -1 and names[10]
    // to k = 9, both out of range and therefore Undefined.
    const char* names[] = {"Undefined", "Reds",   "Yellows",  "Greens", "Cyans",    "Blues",
                           "Magentas",  "Whites", "Neutrals", "Blacks", "Undefined"};
    for (int k = -1; k <= 9; ++k)
        EXPECT_EQ(Adjustment_SelectiveColor::sParams::RangeName(k), names[k + 1]) << k;

    // Set to false because the default is relative; otherwise the round trip could not show that
    // the method is really stored.
    a.params.relative = false;
    a.params.values[Reds][C] = 0.35f;
    a.params.values[Blacks][K] = -1.0f;
    a.params.values[Neutrals][Y] = 0.07f;
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    // One key for the method and 9 * 4 for the amounts, 37 in total. Amounts of zero are written
    // too, as the Greens/Magenta check confirms.
    EXPECT_EQ(store.allKeys().size(), 1 + 9 * 4);
    // The key is part of the stored format, spelling included. The removal further down uses the
    // same string to bring back the relative default.
    EXPECT_EQ(store.value("SelectiveColor/Realtive").toBool(), false);
    // The text is the short form of the float, not the digits of its value widened to double,
    // which would start 0.3499999.
    EXPECT_EQ(store.value("SelectiveColor/Reds/Cyan").toString(), "0.35");
    EXPECT_EQ(store.value("SelectiveColor/Blacks/Black").toString(), "-1");
    EXPECT_EQ(store.value("SelectiveColor/Greens/Magenta").toString(), "0");
    Adjustment_SelectiveColor b;
    b.ReadParams(root);
    EXPECT_TRUE(a.IsEqual(b));
    b.params.relative = true;
    EXPECT_FALSE(a.IsEqual(b));

    // Missing method: relative; missing or unreadable values: 0; a missing
    // group: the defaults. Reading replaces the whole record.
    store.remove("SelectiveColor/Realtive");
    store.remove("SelectiveColor/Reds/Cyan");
    store.setValue("SelectiveColor/Blacks/Black", "a lot");
    // The store still holds 0 for this amount, so the stale 0.5 in memory must be overwritten by
    // the read.
    b.params.values[Greens][M] = 0.5f;
    b.ReadParams(root);
    EXPECT_TRUE(b.params.relative);
    EXPECT_EQ(b.params.values[Reds][C], 0.0f);
    EXPECT_EQ(b.params.values[Blacks][K], 0.0f);
    EXPECT_EQ(b.params.values[Greens][M], 0.0f);
    // Exact equality: the short text 0.07 must read back to the same float that was written.
    EXPECT_EQ(b.params.values[Neutrals][Y], 0.07f);
    // b still holds a nonzero amount at this point, so equality with a new object shows that a
    // missing group resets it.
    store.clear();
    b.ReadParams(root);
    EXPECT_TRUE(b.IsEqual(Adjustment_SelectiveColor()));

    // Float comparison: 0 equals -0, a NaN equals nothing, itself included.
    Adjustment_SelectiveColor z, nz, nan;
    // A comparison of raw bytes would give the opposite answer for both cases, so IsEqual has to
    // compare the values as floats.
    nz.params.values[Cyans][Y] = -0.0f;
    nan.params.values[Cyans][Y] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(z.IsEqual(nz));
    EXPECT_FALSE(nan.IsEqual(nan));
}

TEST(SelectiveColor, WorkingFormatDropsAlphaAndTurnsLabIntoRGB)
{
    // The last flag of a row is false only for Lab, the one row whose colour model changes. The
    // sample type stays as it was in each row, and alpha is dropped from the channels.
    ExpectWorkingFormats(Adjustment_SelectiveColor(),
                         {{"Lab with alpha", LabBits | AlphaBit, ChannelType_UInt16, RGBBits, ChannelType_UInt16, false},
                          {"RGB with alpha", RGBBits | AlphaBit, ChannelType_UInt8, RGBBits, ChannelType_UInt8, true},
                          {"CMYK with alpha", CMYKBits | AlphaBit, ChannelType_Float, CMYKBits, ChannelType_Float,
                           true}});
}

TEST(SelectiveColor, ProcessByModel)
{
    Adjustment_SelectiveColor a;
    // The absolute method is needed for the pure red ink below: relative would scale its cyan of 0
    // and leave it at 0.
    a.params.relative = false;
    a.params.values[Reds][C] = 0.5f;
    // CMYK through the adjustment: pure red ink gains cyan.
    Channels<std::uint8_t> ink = {{0, 10}, {255, 10}, {255, 10}, {0, 10}};
    // Two pixels, stored channel by channel: the first is pure red ink and the second an even 10
    // in all four inks. Only the first is checked.
    PixelPlane cmyk = MakePlane(kCMYK, ink, 2);
    a.Process(cmyk, cmyk, Whole(cmyk, CMYKBits), 0, nullptr, nullptr);
    EXPECT_EQ(ReadChannel<std::uint8_t>(cmyk, ChannelId_Cyan)[0], 128);
    // Gray is neither model: unchanged, in place and into another plane.
    PixelPlane gray(GrayBits, ChannelType_UInt8, ISize(40, 40));
    randomFill(gray, GrayBits, 41);
    PixelPlane other(GrayBits, ChannelType_UInt8, gray.size());
    // The destination is a separate plane, so matching bytes show that the source is carried over
    // even though no colour is adjusted.
    a.Process(gray, other, Whole(gray, GrayBits), 0, nullptr, nullptr);
    EXPECT_EQ(Samples(other, ChannelId_Gray).bytes, Samples(gray, ChannelId_Gray).bytes);
    // Only the colour region counts: an alpha-only change set does nothing.
    PixelPlane rgb(RGBBits, ChannelType_Float, ISize(20, 20));
    randomFill(rgb, RGBBits, 42);
    const PixelPlane keep = rgb;
    // The change set names alpha alone, so its colour region is empty and Process has nothing to
    // work on.
    DataStorage::ChannelRegions alphaOnly;
    alphaOnly.add(AlphaBit, rgb.rect());
    a.Process(rgb, rgb, alphaOnly, 0, nullptr, nullptr);
    // Comparing bytes and not floats means that even a changed sign of zero would count as a
    // difference.
    for (ChannelId id : idsOf(RGBBits))
        EXPECT_EQ(Samples(rgb, id).bytes, Samples(keep, id).bytes);
}

TEST(SelectiveColor, WalkReachesEveryPixel)
{
    Adjustment_SelectiveColor a;
    a.params = Adjustment_SelectiveColor::sParams();
    // Amounts in a hue range, in Neutrals and in another hue range let pixels of different kinds
    // change. The method stays at its default, relative.
    a.params.values[Reds][C] = 0.4f;
    a.params.values[Neutrals][K] = -0.3f;
    a.params.values[Blues][Y] = 0.6f;
    // The callback gives the expected result for one pixel by calling the pixel function directly
    // with the same parameters. A pixel the walk over the plane misses would differ from it.
    ExpectWalkReachesEveryPixel<std::uint8_t>(a, kCMYK, [&](std::vector<std::uint8_t>& p) {
        Ilvex::Document::SelectiveColorCore<std::uint8_t> core(a.params);
        Ilvex::Document::SelectiveColorPixelCMYK(core, p.data());
    });
    ExpectWalkReachesEveryPixel<float>(a, kRGB, [&](std::vector<float>& p) {
        Ilvex::Document::SelectiveColorCore<float> core(a.params);
        Ilvex::Document::SelectiveColorPixelRGB(core, p.data());
    });
}

} // namespace
