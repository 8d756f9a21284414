// Colour values: construction from pixels and other colour forms, writing
// into pixels with and without a colour conversion, comparison, the settings
// form (in memory and in an INI file), and colour drag and drop inside the
// process. Conversions that involve a colour transform are checked against
// lcms2 with the same profile bytes.

#include "RegistryTestSupport.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/FloatConverters.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "support/QtAppEnvironment.h"

#include <lcms2.h>

#include <QColor>
#include <QCoreApplication>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CMM::cProfile;

namespace {

// Exercises ColorExchange, a record of colour space id, extra-channel id, optional shared profile
// and float components, on its way in from pixels and QColor and out through ToPixel, ConvertTo,
// ToQColor, settings groups and mime data. The slot a component sits in depends on the colour
// space, and a null profile stands for the working profile; most expectations below follow from
// these two rules. The sandbox must stay the first object here: globals of one source file are
// constructed in order, and its folders and environment have to be in place before the test
// environment starts the application and the profile manager.
RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("cmm_colorvalues_test", [](QCoreApplication&) { ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr); }));

// Intent 0 is the ICC perceptual intent. It has to agree with INTENT_PERCEPTUAL in the reference
// transform of ConvertedPixelMatchesLcms, or the two engines would be asked for different
// conversions.
sXFormOptions ValueOptions()
{
    sXFormOptions o;
    o.intent = 0;
    return o;
}

// Asks the manager on each call, so use it inside a running test and not to initialise a global,
// which would run before the environment is set up.
cProfile::ptr_t Working(int colorSpace) { return cManagerCMM_Profile::Instance()->WorkingProfile(colorSpace); }

// The order of the ids is the order of the samples in memory, so {Blue, Green, Red, Alpha}
// describes a BGRA pixel; all samples share one type.
PixelFormat Layout(std::initializer_list<ChannelId> ids, ChannelType type) { return PixelFormat(ids, type); }

// Compares as many leading components as the list holds: a list of four says nothing about
// values[4]. The list must not be longer than the values array, as the index is not checked.
void ExpectValues(const ColorExchange& c, std::initializer_list<float> expected)
{
    int i = 0;
    for (float v : expected) {
        EXPECT_FLOAT_EQ(c.values[i], v) << "component " << i;
        ++i;
    }
}

// ---- construction ---------------------------------------------------------------

TEST(ColorValues, FromColorSpaceId)
{
    const ColorExchange gray(ColorSpace_Gray);
    EXPECT_EQ(gray.colorSpace, ColorSpace_Gray);
    EXPECT_EQ(gray.extraChannel, 0);
    EXPECT_FALSE(gray.profile);
    ExpectValues(gray, {0, 0, 0, 1, 0}); // a Gray colour's alpha (values[1]) is 0
    // The same five numbers read differently per space: values[3] is alpha in RGB, so this default
    // is opaque black, while the Gray default above is fully transparent.
    ExpectValues(ColorExchange(ColorSpace_RGB), {0, 0, 0, 1, 0});
}

TEST(ColorValues, FromQColorAndLab)
{
    const ColorExchange c(QColor(255, 0, 0, 128));
    EXPECT_EQ(c.colorSpace, ColorSpace_RGB);
    EXPECT_FALSE(c.profile);
    ExpectValues(c, {1, 0, 0, 128.0f / 255.0f});

    // The float converters' Lab scale: a* = b* = 0 is 128/255.
    const ColorExchange lab(CMM::sCIELab{50.0f, 0.0f, 0.0f});
    EXPECT_EQ(lab.colorSpace, ColorSpace_LAB);
    ExpectValues(lab, {0.5f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f});
    const ColorExchange lab2(CMM::sCIELab{100.0f, -128.0f, 127.0f});
    // The ends of the scale (v + 128) / 255: -128 gives 0 / 255 and 127 gives 255 / 255. Zero
    // therefore sits at 128 / 255, about 0.502, and not at one half.
    ExpectValues(lab2, {1.0f, 0.0f, 1.0f, 1.0f});
}

TEST(ColorValues, FromPixels)
{
    const cProfile::ptr_t profile = Working(ColorSpace_RGB);

    const std::uint8_t rgb8[3] = {10, 20, 30};
    const ColorExchange rgb(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8), profile, rgb8);
    EXPECT_EQ(rgb.colorSpace, ColorSpace_RGB);
    EXPECT_EQ(rgb.profile, profile);
    ExpectValues(rgb, {10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 1.0f});

    // Stored order does not matter; 16-bit samples divide by 65535.
    const std::uint16_t bgra16[4] = {65535, 0, 32768, 13107};
    // The components come out as red, green, blue, alpha whatever the layout: the third sample,
    // 32768, moves to values[0], the first, 65535, to values[2], and alpha is 13107 / 65535 = 0.2.
    const ColorExchange bgra(
        Layout({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, ChannelType_UInt16), {}, bgra16);
    ExpectValues(bgra, {32768.0f / 65535.0f, 0.0f, 1.0f, 0.2f});

    // A partial RGB set is RGB with the missing channel 0.
    const float rg[2] = {0.25f, 0.75f};
    const ColorExchange partial(Layout({ChannelId_Red, ChannelId_Green}, ChannelType_Float), {}, rg);
    EXPECT_EQ(partial.colorSpace, ColorSpace_RGB);
    ExpectValues(partial, {0.25f, 0.75f, 0.0f, 1.0f});

    // Samples of different types are each read in their own type.
    unsigned char mixed[7] = {};
    mixed[0] = 51;
    const std::uint16_t g16 = 65535;
    // The samples are packed without padding, red at byte 0, green at 1 and blue at 3, seven bytes
    // in all. The two wider ones may be misaligned, hence memcpy instead of a typed pointer.
    std::memcpy(mixed + 1, &g16, 2);
    const float bF = 0.5f;
    std::memcpy(mixed + 3, &bF, 4);
    // The entry with channel id -1 closes the list and has no sample in the pixel.
    const PixelFormat::Entry mixedEntries[] = {{ChannelId_Red, ChannelType_UInt8},
                                               {ChannelId_Green, ChannelType_UInt16},
                                               {ChannelId_Blue, ChannelType_Float},
                                               {ChannelId(-1), ChannelType(0)}};
    const PixelFormat mixedLayout(mixedEntries);
    ExpectValues(ColorExchange(mixedLayout, {}, mixed), {0.2f, 1.0f, 0.5f, 1.0f});

    // CMYK with alpha, Lab, Gray, Indexed.
    const std::uint8_t cmyka[5] = {255, 0, 51, 102, 204};
    const ColorExchange cmyk(PixelFormat(ColorSpaceChannelMask(ColorSpace_CMYK, true), ChannelType_UInt8), {}, cmyka);
    EXPECT_EQ(cmyk.colorSpace, ColorSpace_CMYK);
    ExpectValues(cmyk, {1.0f, 0.0f, 0.2f, 0.4f, 0.8f});
    const std::uint8_t gray8[2] = {255, 51};
    const ColorExchange gray(Layout({ChannelId_Gray, ChannelId_Alpha}, ChannelType_UInt8), {}, gray8);
    EXPECT_EQ(gray.colorSpace, ColorSpace_Gray);
    // Alpha follows the last colour component, so its index is 1 for Gray, 3 for RGB and Lab and 4
    // for CMYK. Here 51 / 255 = 0.2 lands in values[1].
    ExpectValues(gray, {1.0f, 0.2f});
    const std::uint8_t index = 51;
    EXPECT_EQ(ColorExchange(Layout({ChannelId_Indexed}, ChannelType_UInt8), {}, &index).colorSpace,
              ColorSpace_Indexed);
    // The ids alone decide the colour space, so a null pixel is enough, and two of the three Lab
    // channels already make the layout Lab.
    EXPECT_EQ(ColorExchange(Layout({ChannelId_A, ChannelId_B}, ChannelType_UInt8), {}, nullptr).colorSpace,
              ColorSpace_LAB);

    // Without a pixel: the defaults.
    const ColorExchange empty(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8), profile,
                              nullptr);
    EXPECT_EQ(empty.colorSpace, ColorSpace_RGB);
    ExpectValues(empty, {0, 0, 0, 1, 0});
}

TEST(ColorValues, FromPixelsWithoutColourSpace)
{
    // Alpha only, 16-bit: the value of the alpha channel; the profile goes.
    const std::uint16_t a16 = 1000;
    const ColorExchange alpha(Layout({ChannelId_Alpha}, ChannelType_UInt16), Working(ColorSpace_RGB), &a16);
    EXPECT_EQ(alpha.colorSpace, ColorSpace_Unknown);
    EXPECT_EQ(alpha.extraChannel, ChannelId_Alpha);
    EXPECT_FALSE(alpha.profile);
    // A value without a colour space lives in values[0], here about 0.0153, with 1 in values[1]
    // and zeros after it. This differs from the {0, 0, 0, 1, 0} default that the colour spaces
    // start from.
    ExpectValues(alpha, {1000.0f * (1.0f / 65535.0f), 1.0f, 0.0f, 0.0f, 0.0f});

    // A mixture of colour spaces counts as none; the lowest alpha-like id wins.
    const std::uint8_t px[4] = {1, 2, 102, 3};
    const ColorExchange mixed(Layout({ChannelId_Gray, ChannelId_Red, ChannelId_Mask, ChannelId_VMask}, ChannelType_UInt8),
                              {}, px);
    EXPECT_EQ(mixed.colorSpace, ColorSpace_Unknown);
    EXPECT_EQ(mixed.extraChannel, ChannelId_Mask);
    // The mask's own sample, 102 / 255. Taking the vector mask instead would give 3 / 255, about
    // 0.012.
    EXPECT_FLOAT_EQ(mixed.values[0], 0.4f);

    // No alpha-like channel at all.
    const ColorExchange none(Layout({ChannelId_User0}, ChannelType_UInt8), {}, px);
    EXPECT_EQ(none.extraChannel, 32);
    // The sample is 1, yet values[0] stays 0: a user channel is not read as a value.
    ExpectValues(none, {0, 1, 0, 0, 0});
    EXPECT_EQ(none.GetPixelFormat().count(), 0);
}

TEST(ColorValues, CopiesShareTheProfile)
{
    const cProfile::ptr_t profile = RegistryTest::rgbProfile("Shared", 2.2f);
    // Later counts are relative to this one, since other owners of the profile are of no interest.
    // Each live ColorExchange that holds the profile adds one: a makes +1, b +2 and c +3.
    const int before = profile->refCount();
    ColorExchange a(ColorSpace_RGB);
    a.profile = profile;
    a.values[0] = 0.3f;
    {
        const ColorExchange b(a);
        EXPECT_EQ(profile->refCount(), before + 2);
        ColorExchange c(ColorSpace_CMYK);
        c = b;
        EXPECT_EQ(c.colorSpace, ColorSpace_RGB);
        EXPECT_FLOAT_EQ(c.values[0], 0.3f);
        EXPECT_EQ(profile->refCount(), before + 3);
        ColorExchange d(ColorSpace_Gray);
        // Swap exchanges whole records, so the reference moves from c to d without a copy, and c
        // is left with the null profile and Gray space that d had.
        d.Swap(c);
        EXPECT_EQ(d.profile, profile);
        EXPECT_FALSE(c.profile);
        EXPECT_EQ(c.colorSpace, ColorSpace_Gray);
        // A trip through QVariant copies the colour in and out again; the result must still
        // compare equal to the colour the chain started from.
        const ColorExchange e = QVariant::fromValue(d).value<ColorExchange>();
        EXPECT_TRUE(e.IsEqual(a));
    }
    // With b, c, d, e and the QVariant gone only a still adds to the count. A higher number here
    // means that a copy, the assignment or the swap leaked a reference.
    EXPECT_EQ(profile->refCount(), before + 1);
}

// ---- writing pixels -----------------------------------------------------------------

TEST(ColorValues, DirectCopyWithoutConversion)
{
    ColorExchange c(ColorSpace_RGB);
    c.values[0] = 0.5f;
    c.values[1] = 0.25f;
    c.values[2] = 1.0f;
    c.values[3] = 0.5f;

    std::uint8_t bgra[4] = {};
    // Blue is stored first. Components are scaled and rounded to nearest: 0.25 * 255 = 63.75 gives
    // 64, and 0.5 * 255 = 127.5 goes up to 128. The 16-bit case below does the same with 65535,
    // where 32767.5 becomes 32768.
    c.ToPixel(PixelFormat::bgra8, {}, bgra, ValueOptions());
    EXPECT_EQ(int(bgra[0]), 255);
    EXPECT_EQ(int(bgra[1]), 64);
    EXPECT_EQ(int(bgra[2]), 128);
    EXPECT_EQ(int(bgra[3]), 128);

    // Channels the colour lacks: colour ids 0, the others full.
    std::uint8_t rgbm[5] = {9, 9, 9, 9, 9};
    // The colour has no profile and the target has the working RGB one, which amount to the same,
    // so the numbers match the plain copy above. The mask gets 255 and not the colour's alpha of
    // 0.5, and the initial 9s show that each byte is really written.
    c.ToPixel(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Mask, ChannelId_Cyan},
                     ChannelType_UInt8),
              Working(ColorSpace_RGB), rgbm, ValueOptions());
    const std::uint8_t expected[5] = {128, 64, 255, 255, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(rgbm[i]), int(expected[i])) << i;

    std::uint16_t rgb16[3] = {};
    c.ToPixel(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt16), {}, rgb16, ValueOptions());
    EXPECT_EQ(rgb16[0], 32768);
    EXPECT_EQ(rgb16[1], 16384);
    EXPECT_EQ(rgb16[2], 65535);

    float f[4] = {};
    c.ToPixel(Layout({ChannelId_Alpha, ChannelId_Blue, ChannelId_Green, ChannelId_Red}, ChannelType_Float), {}, f,
              ValueOptions());
    // Float samples take the components unscaled, so exact comparison is right here, in the stored
    // order alpha, blue, green, red.
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(f[2], 0.25f);
    EXPECT_EQ(f[3], 0.5f);

    // Components outside 0..1 are clamped rather than wrapped.
    ColorExchange wild(ColorSpace_RGB);
    wild.values[0] = 1.5f;
    wild.values[1] = -0.2f;
    // NaN fails every ordered comparison, so a clamp can let it through depending on how it is
    // written, and converting NaN to an integer is undefined. The expected byte is 0.
    wild.values[2] = std::numeric_limits<float>::quiet_NaN();
    std::uint8_t w[3] = {7, 7, 7};
    wild.ToPixel(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8), {}, w, ValueOptions());
    EXPECT_EQ(int(w[0]), 255);
    EXPECT_EQ(int(w[1]), 0);
    EXPECT_EQ(int(w[2]), 0);

    // Samples of mixed types, and a null pixel: nothing written.
    unsigned char mixed[4] = {7, 7, 7, 7};
    const PixelFormat::Entry mixedEntries[] = {{ChannelId_Red, ChannelType_UInt8},
                                               {ChannelId_Green, ChannelType_UInt8},
                                               {ChannelId_Blue, ChannelType_UInt16},
                                               {ChannelId(-1), ChannelType(0)}};
    const PixelFormat mixedLayout(mixedEntries);
    // Reading accepts samples of different types, as FromPixels shows, but writing does not. The
    // 7s prove that the leading 8-bit samples are left alone too, so no half-written pixel
    // results.
    c.ToPixel(mixedLayout, {}, mixed, ValueOptions());
    for (unsigned char b : mixed)
        EXPECT_EQ(b, 7);
    c.ToPixel(PixelFormat::bgra8, {}, nullptr, ValueOptions()); // must not crash
}

TEST(ColorValues, ValueOfOneChannel)
{
    const std::uint8_t a8 = 102;
    const ColorExchange v(Layout({ChannelId_Selection}, ChannelType_UInt8), {}, &a8); // 0.4

    std::uint8_t ga[2] = {};
    v.ToPixel(Layout({ChannelId_Gray, ChannelId_Alpha}, ChannelType_UInt8), {}, ga, ValueOptions());
    EXPECT_EQ(int(ga[0]), 102);
    // The value becomes the gray level and the pixel is opaque, even though the value itself came
    // from an alpha-like channel.
    EXPECT_EQ(int(ga[1]), 255);

    std::uint16_t am[3] = {1, 1, 1};
    v.ToPixel(Layout({ChannelId_Alpha, ChannelId_Mask, ChannelId_User0}, ChannelType_UInt16), {}, am, ValueOptions());
    // About 0.4 * 65535 = 26214. The expectation is computed from the stored float with the same
    // round-half-up step, so float error in 102 / 255 cannot make the two sides differ.
    EXPECT_EQ(am[0], std::uint16_t(v.values[0] * 65535.0f + 0.5f));
    EXPECT_EQ(am[1], am[0]);
    EXPECT_EQ(am[2], 1); // not an alpha-like channel

    // Into RGB the value is a gray of the working gray profile: neutral,
    // black and white at the ends.
    for (float g : {0.0f, 0.4f, 1.0f}) {
        ColorExchange gray(ColorSpace_Unknown);
        gray.extraChannel = ChannelId_Mask;
        gray.values[0] = g;
        std::uint8_t rgb[3] = {};
        gray.ToPixel(Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8), {}, rgb,
                     ValueOptions());
        // Between the ends just neutrality is checked: the level 0.4 gives depends on the tone
        // curves of the working gray and RGB profiles, so it need not be 102.
        EXPECT_NEAR(rgb[0], rgb[1], 1) << g;
        EXPECT_NEAR(rgb[1], rgb[2], 1) << g;
        if (g == 0.0f) {
            EXPECT_LE(int(rgb[1]), 1);
        }
        if (g == 1.0f) {
            EXPECT_GE(int(rgb[1]), 254);
        }
    }
}

// ---- conversions against lcms2 -------------------------------------------------------

struct LcmsHandle {
    cmsHPROFILE h = nullptr;
    // Serialises the profile so that lcms2 works from the data our engine would save. The pointer
    // must not be null. lcms2 keeps its own copy of the memory block, so the local bytes may go at
    // the end of the constructor. Unreadable data leaves h null, which is why the tests assert on
    // it before creating a transform.
    explicit LcmsHandle(const cProfile::ptr_t& p)
    {
        const QByteArray bytes = p->ToByteArray();
        h = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    }
    ~LcmsHandle()
    {
        if (h)
            cmsCloseProfile(h);
    }
};

// A colour in one RGB profile written into 8-bit RGB of another: the bytes
// lcms2 gives for the same profile bytes, perceptual with black point
// compensation (the cache's default flags), within one step.
TEST(ColorValues, ConvertedPixelMatchesLcms)
{
    // Gamma 1.8 sets this profile apart from the working one, so ToPixel has to run a transform;
    // equal profiles would reduce the test to a copy.
    const cProfile::ptr_t other = RegistryTest::rgbProfile("Values Display", 1.8f);
    ASSERT_TRUE(other);
    const LcmsHandle in(Working(ColorSpace_RGB));
    const LcmsHandle out(other);
    ASSERT_TRUE(in.h && out.h);
    // TYPE_RGB_FLT takes three floats in 0..1, which is how ColorExchange stores RGB. The
    // transform evaluates the profiles without lcms2's precalculated shortcuts, so the one step of
    // tolerance below is left to our engine and to rounding.
    cmsHTRANSFORM ref = cmsCreateTransform(in.h, TYPE_RGB_FLT, out.h, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_TRUE(ref);
    const PixelFormat rgb8({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) {
                ColorExchange c(ColorSpace_RGB);
                c.values[0] = r / 4.0f;
                c.values[1] = g / 4.0f;
                c.values[2] = b / 4.0f;
                std::uint8_t ours[3] = {};
                c.ToPixel(rgb8, other, ours, ValueOptions());
                std::uint8_t theirs[3] = {};
                // The first three floats of values are one reference pixel, so both engines start
                // from identical numbers; alpha in values[3] is not read.
                cmsDoTransform(ref, c.values, theirs, 1);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(ours[i], theirs[i], 1) << r << g << b << " channel " << i;
            }
    cmsDeleteTransform(ref);
}

TEST(ColorValues, ToCIELabMatchesLcms)
{
    const LcmsHandle in(Working(ColorSpace_RGB));
    const LcmsHandle out(Working(ColorSpace_LAB));
    ASSERT_TRUE(in.h && out.h);
    // TYPE_Lab_FLT delivers L* in 0..100 and a*, b* in their own units, the same form ToCIELab
    // returns, so no rescaling is needed before comparing.
    cmsHTRANSFORM ref = cmsCreateTransform(in.h, TYPE_RGB_FLT, out.h, TYPE_Lab_FLT, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_TRUE(ref);
    // The last colour is nearly transparent. The reference gets just its red, green and blue, so
    // alpha must have no influence on the Lab result.
    for (const QColor& color : {QColor(255, 255, 255), QColor(128, 128, 128), QColor(0, 0, 0), QColor(255, 0, 0),
                                QColor(20, 200, 90), QColor(30, 60, 240, 10)}) {
        // Starting values that would be caught if ToCIELab wrote nothing: even for black, whose
        // Lab is about (0, 0, 0), they are about 1.7 away and fail the limit of 0.5.
        CMM::sCIELab lab{-1.0f, -1.0f, -1.0f};
        ToCIELab(color, lab);
        const float rgb[3] = {float(color.redF()), float(color.greenF()), float(color.blueF())};
        cmsCIELab want{};
        float wantF[3];
        cmsDoTransform(ref, rgb, wantF, 1);
        want.L = wantF[0];
        want.a = wantF[1];
        want.b = wantF[2];
        const double dE = std::sqrt((lab.L - want.L) * (lab.L - want.L) + (lab.a - want.a) * (lab.a - want.a)
                                    + (lab.b - want.b) * (lab.b - want.b));
        // The float Lab samples are quantised to the 16-bit working grid
        // (a*, b* steps of 1/256).
        EXPECT_LT(dE, 0.5) << color.name().toStdString() << " ours " << lab.L << " " << lab.a << " " << lab.b
                           << " lcms " << want.L << " " << want.a << " " << want.b;
    }
    cmsDeleteTransform(ref);

    CMM::sCIELab white;
    ToCIELab(QColor(255, 255, 255), white);
    EXPECT_NEAR(white.L, 100.0f, 0.1f);
    // A neutral gray keeps a* = b* = 0 on the one float Lab scale.
    CMM::sCIELab gray;
    ToCIELab(QColor(128, 128, 128), gray);
    // Tight enough to catch a mix-up of Lab scales: a neutral stored as 0.5 would read back as 0.5
    // * 255 - 128 = -0.5, ten times the tolerance.
    EXPECT_NEAR(gray.a, 0.0f, 0.05f);
    EXPECT_NEAR(gray.b, 0.0f, 0.05f);
}

TEST(ColorValues, ConvertTo)
{
    ColorExchange red(QColor(255, 0, 0));
    ColorExchange lab(ColorSpace_LAB);
    // The argument is the target: its colour space chooses the conversion, and the result is
    // written into it while the source stays as it is.
    red.ConvertTo(lab);
    CMM::sCIELab direct;
    ToCIELab(QColor(255, 0, 0), direct);
    EXPECT_NEAR(LabLFromFloat(lab.values[0]), direct.L, 0.01f);
    EXPECT_NEAR(LabABFromFloat(lab.values[1]), direct.a, 0.01f);
    EXPECT_NEAR(LabABFromFloat(lab.values[2]), direct.b, 0.01f);
    EXPECT_FLOAT_EQ(lab.values[3], 1.0f);
    EXPECT_EQ(lab.colorSpace, ColorSpace_LAB);

    // A colour well inside the gamut goes to Lab and back within a step of
    // 8 bits (the gamut's corners lose more in the precalculated grids).
    const ColorExchange brown(QColor(180, 90, 60, 200));
    ColorExchange viaLab(ColorSpace_LAB);
    brown.ConvertTo(viaLab);
    EXPECT_FLOAT_EQ(viaLab.values[3], 200.0f / 255.0f);
    ColorExchange back(ColorSpace_RGB);
    viaLab.ConvertTo(back);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back.values[i], brown.values[i], 1.0f / 255.0f) << i;

    // Two values of single channels: only the value moves.
    const std::uint8_t m = 51;
    const ColorExchange mask(Layout({ChannelId_Mask}, ChannelType_UInt8), {}, &m);
    ColorExchange alpha(Layout({ChannelId_Alpha}, ChannelType_UInt8), {}, nullptr);
    // A marker that differs from the usual 1, to show that the conversion replaces values[0] and
    // leaves the target's values[1] and channel id as they were.
    alpha.values[1] = 0.75f;
    mask.ConvertTo(alpha);
    EXPECT_FLOAT_EQ(alpha.values[0], 0.2f);
    EXPECT_FLOAT_EQ(alpha.values[1], 0.75f);
    EXPECT_EQ(alpha.extraChannel, ChannelId_Alpha);

    // Into itself: unchanged.
    ColorExchange self(QColor(10, 20, 30));
    const ColorExchange before(self);
    // Source and target are the same object here, so a conversion that reset the target first
    // would destroy its own input.
    self.ConvertTo(self);
    EXPECT_TRUE(self.IsEqual(before));
}

TEST(ColorValues, ToQColor)
{
    const QColor source(10, 20, 30, 40);
    EXPECT_EQ(ColorExchange(source).ToQColor({}).rgba(), source.rgba());

    ColorExchange gray(ColorSpace_Gray);
    gray.values[0] = 0.4f;
    gray.values[1] = 0.2f;
    const QColor g = gray.ToQColor({});
    // The gray level goes unchanged into red, green and blue, 0.4 * 255 = 102, and alpha comes
    // from values[1], 0.2 * 255 = 51.
    EXPECT_EQ(g.rgba(), qRgba(102, 102, 102, 51));

    ColorExchange value(ColorSpace_Unknown);
    value.values[0] = 0.2f;
    // This slot is alpha for Gray but not for a single-channel value, so the 0 is ignored and the
    // QColor comes out opaque.
    value.values[1] = 0.0f;
    EXPECT_EQ(value.ToQColor({}).rgba(), qRgba(51, 51, 51, 255));

    // Out-of-range components still give a valid colour.
    ColorExchange wild(ColorSpace_RGB);
    wild.values[0] = 2.0f;
    wild.values[1] = -1.0f;
    // QColor turns invalid when given an alpha above 1, so the components have to be clamped
    // before they reach it: 2 becomes 255, -1 becomes 0 and 1.5 becomes 255.
    wild.values[3] = 1.5f;
    const QColor w = wild.ToQColor({});
    EXPECT_TRUE(w.isValid());
    EXPECT_EQ(w.rgba(), qRgba(255, 0, 0, 255));

    // Full cyan ink looks cyan: little red, much green and blue.
    ColorExchange cyan(ColorSpace_CMYK);
    cyan.values[0] = 1.0f;
    // In CMYK values[3] is black ink and alpha moves on to values[4], so a colour that should be
    // pure opaque cyan needs both set: no black, alpha 1.
    cyan.values[3] = 0.0f;
    cyan.values[4] = 1.0f;
    const QColor c = cyan.ToQColor({});
    EXPECT_TRUE(c.isValid());
    // The bounds are loose on purpose of the check: the exact colour of full cyan depends on the
    // working CMYK profile.
    EXPECT_LT(c.red(), 80);
    EXPECT_GT(c.blue(), 150);
    EXPECT_EQ(c.alpha(), 255);
}

// ---- comparison -----------------------------------------------------------------------

TEST(ColorValues, IsEqual)
{
    ColorExchange a(QColor(10, 20, 30, 255));
    ColorExchange b(QColor(10, 20, 30, 128));
    EXPECT_FALSE(a.IsEqual(b));
    // The second argument leaves alpha out of the comparison, so 255 against 128 no longer
    // matters.
    EXPECT_TRUE(a.IsEqual(b, true));

    // A null profile stands for the working profile.
    ColorExchange w(a);
    w.profile = Working(ColorSpace_RGB);
    ASSERT_TRUE(w.profile);
    EXPECT_TRUE(a.IsEqual(w));
    EXPECT_TRUE(w.IsEqual(a));
    ColorExchange o(a);
    o.profile = RegistryTest::rgbProfile("Not Working", 2.2f);
    EXPECT_FALSE(a.IsEqual(o));
    EXPECT_FALSE(w.IsEqual(o));
    EXPECT_TRUE(o.IsEqual(ColorExchange(o)));

    // Only the colour space's components count.
    ColorExchange g1(ColorSpace_Gray), g2(ColorSpace_Gray);
    g1.values[1] = 1.0f;
    g2.values[1] = 1.0f;
    g2.values[2] = 0.5f;
    // Gray has a level and an alpha, in values[0] and values[1]; the 0.5 in values[2] belongs to
    // no component and must not make a difference.
    EXPECT_TRUE(g1.IsEqual(g2));
    g2.values[1] = 0.5f;
    EXPECT_FALSE(g1.IsEqual(g2));
    EXPECT_TRUE(g1.IsEqual(g2, true));

    // Two default indexed colours are still unequal, so IsEqual cannot be used to tell whether
    // such a colour has stayed the same.
    EXPECT_FALSE(ColorExchange(ColorSpace_Indexed).IsEqual(ColorExchange(ColorSpace_Indexed)));
    EXPECT_FALSE(ColorExchange(ColorSpace_RGB).IsEqual(ColorExchange(ColorSpace_LAB)));
    ColorExchange nan(a);
    nan.values[1] = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so even comparing a colour with itself gives false. A shortcut in
    // IsEqual that returns true for identical addresses would break this.
    EXPECT_FALSE(nan.IsEqual(nan));

    const std::uint8_t v = 7;
    const ColorExchange alpha(Layout({ChannelId_Alpha}, ChannelType_UInt8), {}, &v);
    const ColorExchange mask(Layout({ChannelId_Mask}, ChannelType_UInt8), {}, &v);
    // Both hold 7 / 255 and no colour space; the extra channel id alone tells them apart.
    EXPECT_FALSE(alpha.IsEqual(mask));
    EXPECT_TRUE(alpha.IsEqual(ColorExchange(alpha)));
}

TEST(ColorValues, ColorSpaceFromICC)
{
    // ICC signatures are four characters long, so shorter names are padded with a space.
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("GRAY")), ColorSpace_Gray);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("RGB ")), ColorSpace_RGB);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("CMYK")), ColorSpace_CMYK);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("Lab ")), ColorSpace_LAB);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("XYZ ")), ColorSpace_Unknown);
    EXPECT_EQ(ColorSpaceFromICC(0), ColorSpace_Unknown);
}

// ---- settings -------------------------------------------------------------------------

class ColorSettings : public ::testing::Test {
protected:
    // Must be declared before root, which keeps its address: members are constructed in order and
    // destroyed in reverse. GoogleTest makes a new fixture for each test, so stored keys do not
    // carry over.
    SettingsMap store;
    SettingsGroupRW root{&store, QStringLiteral("Tool")};

    QStringList Keys(const char* name) const { return SettingsGroupRO(root, QString::fromLatin1(name)).allKeys(); }
    QVariant Value(const char* name, const char* key) const
    {
        return SettingsGroupRO(root, QString::fromLatin1(name)).value(QString::fromLatin1(key));
    }
};

TEST_F(ColorSettings, KeysPerColourSpace)
{
    const ColorExchange rgb(QColor(51, 102, 204));
    SaveColorExchange(root, "Fore", rgb);
    QStringList keys = Keys("Fore");
    // Sorting makes the check independent of the store's key order. Capitals sort before lower
    // case, which puts "colorSpace" last in the expected lists.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"B", "G", "R", "colorSpace"}));
    // The bare number pins what is written for RGB. Renumbering the colour spaces would make
    // settings already stored load as a different space.
    EXPECT_EQ(Value("Fore", "colorSpace").toInt(), 2);
    // The component is a float widened to double, about 0.400000006. Comparing with the double 0.4
    // would fail, as the two are far more than a few units in the last place apart.
    EXPECT_DOUBLE_EQ(Value("Fore", "G").toDouble(), double(0.4f));

    // The factory profile of the space is not worth a conversion.
    ColorExchange factory(rgb);
    factory.profile = cManagerCMM_Profile::Instance()->GetProfile(cManagerCMM_Profile::DefaultProfileName(ColorSpace_RGB));
    ASSERT_TRUE(factory.profile);
    SaveColorExchange(root, "Factory", factory);
    EXPECT_EQ(Value("Factory", "colorSpace").toInt(), 2);
    EXPECT_DOUBLE_EQ(Value("Factory", "R").toDouble(), double(0.2f));

    // Alpha only when it is not 1; saving again replaces every key.
    ColorExchange cmyk(ColorSpace_CMYK);
    cmyk.values[4] = 0.5f;
    SaveColorExchange(root, "Fore", cmyk);
    keys = Keys("Fore");
    keys.sort();
    // "T" is alpha, present because it is 0.5. The R, G and B of the colour saved before under the
    // same name have to be gone.
    EXPECT_EQ(keys, QStringList({"C", "K", "M", "T", "Y", "colorSpace"}));
    EXPECT_DOUBLE_EQ(Value("Fore", "T").toDouble(), 0.5);

    const std::uint8_t m = 51;
    SaveColorExchange(root, "Mask", ColorExchange(Layout({ChannelId_Mask}, ChannelType_UInt8), {}, &m));
    keys = Keys("Mask");
    keys.sort();
    EXPECT_EQ(keys, QStringList({"Extra", "L", "colorSpace"}));
    EXPECT_EQ(Value("Mask", "Extra").toInt(), ChannelId_Mask);
}

// A colour in another profile is stored as Lab, which needs no profile.
TEST_F(ColorSettings, OtherProfilesAreStoredAsLab)
{
    ColorExchange c(QColor(200, 40, 10));
    c.profile = RegistryTest::rgbProfile("Stored Elsewhere", 1.8f);
    SaveColorExchange(root, "Fore", c);
    EXPECT_EQ(Value("Fore", "colorSpace").toInt(), ColorSpace_LAB);
    QStringList keys = Keys("Fore");
    keys.sort();
    EXPECT_EQ(keys, QStringList({"L", "a", "b", "colorSpace"}));

    const ColorExchange loaded = LoadColorExchange(root, "Fore", ColorExchange(ColorSpace_RGB));
    EXPECT_EQ(loaded.colorSpace, ColorSpace_LAB);
    EXPECT_FALSE(loaded.profile);
    ColorExchange expected(ColorSpace_LAB);
    // ConvertTo without a target profile goes to the working Lab space, as saving does. The fourth
    // component compared below is alpha, which is 1, so no "T" was stored and the loader has to
    // supply it.
    c.ConvertTo(expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(loaded.values[i], expected.values[i]) << i;
}

TEST_F(ColorSettings, RoundTrips)
{
    ColorExchange gray(ColorSpace_Gray);
    gray.values[0] = 0.3f;
    gray.values[1] = 0.25f;
    ColorExchange lab(CMM::sCIELab{62.5f, -20.0f, 33.0f});
    lab.values[3] = 0.125f;
    ColorExchange cmyk(ColorSpace_CMYK);
    cmyk.values[0] = 0.1f;
    cmyk.values[1] = 0.2f;
    cmyk.values[2] = 0.3f;
    cmyk.values[3] = 0.4f;
    // Opaque, so no "T" is stored and the round trip depends on the loader's default of 1. The
    // gray, Lab and RGB colours have other alphas and cover the stored case.
    cmyk.values[4] = 1.0f;
    const float sel = 0.7f;
    const ColorExchange selection(Layout({ChannelId_Selection}, ChannelType_Float), {}, &sel);
    const ColorExchange rgb(QColor(1, 2, 3, 4));

    for (const ColorExchange& c : {gray, lab, cmyk, selection, rgb}) {
        // All colours go under one name in turn, so a key left from the one before, such as the
        // gray's "L" or "T", would show up in the next load.
        SaveColorExchange(root, "C", c);
        // None of the colours is indexed, so getting this fallback back instead of the stored
        // colour fails the comparison.
        const ColorExchange loaded = LoadColorExchange(root, "C", ColorExchange(ColorSpace_Indexed));
        EXPECT_TRUE(loaded.IsEqual(c)) << "colour space " << c.colorSpace;
        EXPECT_EQ(loaded.extraChannel, c.extraChannel);
    }
}

TEST_F(ColorSettings, FallbacksAndDefaults)
{
    // Not black, so that a returned fallback can be told from a default-constructed colour or from
    // components read as 0.
    ColorExchange fallback(QColor(9, 8, 7));
    // Nothing stored: colour space 0 with "Extra" 0.
    EXPECT_TRUE(LoadColorExchange(root, "Missing", fallback).IsEqual(fallback));

    SettingsGroupRW bad(root, QStringLiteral("Indexed"));
    bad.setValue(QStringLiteral("colorSpace"), 5);
    // A colour space number the loader does not accept gives the whole fallback, not a partly
    // filled colour.
    EXPECT_TRUE(LoadColorExchange(root, "Indexed", fallback).IsEqual(fallback));

    // A vector-mask value and unknown channels are not read back.
    SettingsGroupRW vmask(root, QStringLiteral("VMask"));
    vmask.setValue(QStringLiteral("colorSpace"), 0);
    vmask.setValue(QStringLiteral("Extra"), ChannelId_VMask);
    vmask.setValue(QStringLiteral("L"), 0.5);
    EXPECT_TRUE(LoadColorExchange(root, "VMask", fallback).IsEqual(fallback));

    // Missing components read 0, a missing "T" reads opaque.
    SettingsGroupRW partial(root, QStringLiteral("Partial"));
    partial.setValue(QStringLiteral("colorSpace"), 2);
    partial.setValue(QStringLiteral("G"), 0.5);
    const ColorExchange p = LoadColorExchange(root, "Partial", fallback);
    EXPECT_EQ(p.colorSpace, ColorSpace_RGB);
    // Components without a key do not come from the fallback: red is 0, not 9 / 255.
    ExpectValues(p, {0.0f, 0.5f, 0.0f, 1.0f});

    SettingsGroupRW extra(root, QStringLiteral("Extra"));
    extra.setValue(QStringLiteral("Extra"), ChannelId_Alpha);
    // No "colorSpace" key reads as 0, no colour space, just as for "Missing" above; the valid
    // "Extra" id is what makes this a stored value instead of the fallback. Its level has no key
    // and reads 0.
    const ColorExchange e = LoadColorExchange(root, "Extra", fallback);
    EXPECT_EQ(e.colorSpace, ColorSpace_Unknown);
    EXPECT_EQ(e.extraChannel, ChannelId_Alpha);
    ExpectValues(e, {0.0f, 1.0f});
}

// Through the program's persistent store: a QSettings INI file in a
// temporary folder, read back by a second QSettings object.
TEST(ColorSettingsFile, IniRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("colors.ini"));
    ColorExchange fore(QColor(12, 34, 56, 78));
    ColorExchange lab(CMM::sCIELab{33.0f, 10.0f, -40.0f});
    {
        QSettings qs(path, QSettings::IniFormat);
        // Works on qs through a pointer, so it is declared after it and, at the end of the block,
        // destroyed before it.
        TSettings<QSettings> store(&qs);
        SettingsGroupRW group(&store, QStringLiteral("Filters/Colors"));
        SaveColorExchange(group, "Fore", fore);
        SaveColorExchange(group, "Lab", lab);
        // The status says something about the written file once sync has tried to write it; 0 is
        // QSettings::NoError.
        store.sync();
        ASSERT_EQ(store.status(), 0);
    }
    QSettings qs(path, QSettings::IniFormat);
    TSettings<QSettings> store(&qs);
    const SettingsGroupRO group(&store, QStringLiteral("Filters/Colors"));
    // An INI file keeps numbers as text, so this also checks that the text carries enough digits
    // for IsEqual, which the in-memory store cannot show.
    EXPECT_TRUE(LoadColorExchange(group, "Fore", ColorExchange()).IsEqual(fore));
    EXPECT_TRUE(LoadColorExchange(group, "Lab", ColorExchange()).IsEqual(lab));
}

// ---- drag and drop ----------------------------------------------------------------------

TEST(ColorDrop, InProcessColourOnly)
{
    ColorExchange color(QColor(1, 2, 3));
    color.profile = RegistryTest::rgbProfile("Dragged", 2.2f);
    const int refs = color.profile->refCount();
    {
        DragAndDropColorExchange drag(color);
        // The drag object holds its own copy of the colour, which shares the profile and keeps it
        // alive if the source goes away during the drag.
        EXPECT_EQ(color.profile->refCount(), refs + 1);
        drag.setText(QStringLiteral("rgb"));
        EXPECT_TRUE(drag.hasFormat(QStringLiteral("application/ilvex-color-drag&drop")));
        EXPECT_TRUE(drag.hasFormat(QStringLiteral("text/plain")));
        // application/x-color is the type Qt uses for its own colour data; leaving it out keeps
        // the drag from being taken for a plain QColor without a profile.
        EXPECT_FALSE(drag.hasFormat(QStringLiteral("application/x-color")));
        const QStringList formats = drag.formats();
        ASSERT_FALSE(formats.isEmpty());
        EXPECT_EQ(formats.last(), QStringLiteral("application/ilvex-color-drag&drop"));
        EXPECT_TRUE(formats.contains(QStringLiteral("text/plain")));
        EXPECT_NE(drag.qt_metacast("ColorExchange"), nullptr);

        const QMimeData* asMime = &drag;
        const ColorExchange* dropped = ColorExchangeFromMimeData(asMime);
        ASSERT_NE(dropped, nullptr);
        EXPECT_TRUE(dropped->IsEqual(color));
        // The same profile object, not one rebuilt from bytes. The pointer is used just while drag
        // exists and is not deleted here.
        EXPECT_EQ(dropped->profile, color.profile);
    }
    EXPECT_EQ(color.profile->refCount(), refs);

    // Data that only names the type, from this process or another, is refused.
    QMimeData foreign;
    // The explicit length keeps the zero bytes, as the text form would end at the first one. The
    // refusal below shows that a matching format name with some payload is not enough.
    foreign.setData(QStringLiteral("application/ilvex-color-drag&drop"), QByteArray("\x02\0\0\0", 4));
    EXPECT_EQ(ColorExchangeFromMimeData(&foreign), nullptr);
    QMimeData text;
    text.setText(QStringLiteral("#ff0000"));
    EXPECT_EQ(ColorExchangeFromMimeData(&text), nullptr);
    EXPECT_EQ(ColorExchangeFromMimeData(nullptr), nullptr);
}

} // namespace
