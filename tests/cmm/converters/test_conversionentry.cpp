// The conversion entry: which converter a pair of layouts gets (compile-time
// integer or float member, or the generic converter), the pairs that get
// none, the refusals of the converter factory, and one real conversion
// checked against lcms2.

#include "CmmTestSupport.h"
#include "RegistryTestSupport.h"

#include "cmm/converters/ConversionEntry.h"
#include "cmm/converters/GenericConverter.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CMM::cProcessing;
using CMM::cProfile;
using CMM::cXForm;

namespace {

RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("cmm_conversionentry_test", [](QCoreApplication&) { ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr); }));

using namespace CmmTest::Layout;

cManagerCMM_Profile& registry()
{
    return *cManagerCMM_Profile::Instance();
}

sXFormOptions entryOptions()
{
    sXFormOptions o;
    o.intent = 0;
    return o;
}

// The converter's class as the program names it, e.g.
// "Ilvex::DataStorage::tDefCMMProcessing<327689u, 393370u>".
std::string className(const cProcessing& p)
{
    int status = 0;
    char* s = abi::__cxa_demangle(typeid(p).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : typeid(p).name();
    std::free(s);
    return out;
}

std::string member(std::uint32_t in, std::uint32_t out)
{
    return "Ilvex::DataStorage::tDefCMMProcessing<" + std::to_string(in) + "u, " + std::to_string(out) + "u>";
}
const std::string kGeneric = "Ilvex::DataStorage::cDefCMMProcessing";

// ---- which converter ------------------------------------------------------------

struct PickCase {
    const char* name;
    PixelFormat in;
    int inProfileSpace; // 0: null profile, else the working profile of that space
    PixelFormat out;
    int outProfileSpace;
    std::string converter; // empty: no converter
    std::uint32_t inCode, outCode;
};

std::ostream& operator<<(std::ostream& os, const PickCase& c)
{
    return os << c.name;
}

class EntryPicks : public ::testing::TestWithParam<PickCase> {};

TEST_P(EntryPicks, ConverterForPair)
{
    const PickCase& c = GetParam();
    const cProfile::ptr_t inProfile = c.inProfileSpace ? registry().WorkingProfile(c.inProfileSpace) : nullptr;
    const cProfile::ptr_t outProfile = c.outProfileSpace ? registry().WorkingProfile(c.outProfileSpace) : nullptr;
    if (c.inProfileSpace) {
        ASSERT_TRUE(inProfile);
    }
    if (c.outProfileSpace) {
        ASSERT_TRUE(outProfile);
    }

    const cProcessing::ptr_t p = CreateCMMProcessing(c.in, inProfile, c.out, outProfile, entryOptions());
    if (c.converter.empty()) {
        EXPECT_FALSE(p) << className(*p);
        return;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(className(*p), c.converter);
    EXPECT_EQ(dynamic_cast<const cDefCMMProcessing*>(p.get()) != nullptr, c.converter == kGeneric);
    ASSERT_NE(p->XForm(), nullptr);
    EXPECT_EQ(p->XForm()->InputFormat, c.inCode);
    EXPECT_EQ(p->XForm()->OutputFormat, c.outCode);
}

const PixelFormat kRGB8({R, G, B}, U8), kRGBA8({R, G, B, A}, U8), kRGBF({R, G, B}, F32), kRGBAF({R, G, B, A}, F32);
const PixelFormat kRGBA16({R, G, B, A}, U16), kBGRA8({B, G, R, A}, U8), kGray8({Gy}, U8), kGrayA16({Gy, A}, U16);
const PixelFormat kLab8({L, La, Lb}, U8), kLab16({L, La, Lb}, U16), kLabF({L, La, Lb}, F32), kLabAF({L, La, Lb, A}, F32);
const PixelFormat kCMYK8({C, M, Y, K}, U8), kCMYKA8({C, M, Y, K, A}, U8);

INSTANTIATE_TEST_SUITE_P(
    Table, EntryPicks,
    ::testing::Values(
        // Compile-time integer members: 8 and 16 bits in any mix.
        PickCase{"Gray8_RGBA16", kGray8, 0, kRGBA16, 0, member(327689, 393370), 327689, 393370},
        PickCase{"RGBA16_CMYK8", kRGBA16, 0, kCMYK8, 0, member(393370, 524321), 393370, 524321},
        PickCase{"Lab16_Gray8", kLab16, 0, kGray8, 0, member(262170, 327689), 262170, 327689},
        PickCase{"CMYKA8_GrayA16", kCMYKA8, 0, kGrayA16, 0, member(524449, 327818), 524449, 327818},
        // An RGB layout in a Lab profile: the engine builds no transform.
        PickCase{"RGB8_RGBA8_LabProfile", kRGB8, 0, kRGBA8, ColorSpace_LAB, "", 0, 0},
        // Float members.
        PickCase{"RGBAF_LabF", kRGBAF, 0, kLabF, 0, member(393368, 262168), 393368, 262168},
        PickCase{"LabAF_RGBF", kLabAF, 0, kRGBF, 0, member(262296, 393240), 262296, 393240},
        // Generic: float with integer, order bits, two extras.
        PickCase{"RGBAF_Lab8", kRGBAF, 0, kLab8, 0, kGeneric, 393368, 262169},
        PickCase{"RGBA8_LabF", kRGBA8, 0, kLabF, 0, kGeneric, 393369, 262168},
        PickCase{"BGRA8_Lab8", kBGRA8, 0, kLab8, 0, kGeneric, 396441, 262169},
        PickCase{"Lab8_BGRA8", kLab8, 0, kBGRA8, 0, kGeneric, 262169, 396441},
        PickCase{"ARGB8_CMYK8", PixelFormat({A, R, G, B}, U8), 0, kCMYK8, 0, kGeneric, 395417, 524321},
        PickCase{"RGBAMask8_Lab8", PixelFormat({R, G, B, A, Mk}, U8), 0, kLab8, 0, kGeneric, 393497, 262169},
        // Same colour space and same profile object: nothing to convert.
        PickCase{"RGB8_RGBF_null", kRGB8, 0, kRGBF, 0, "", 0, 0},
        PickCase{"BGRA8_RGB16_null", kBGRA8, 0, PixelFormat({R, G, B}, U16), 0, "", 0, 0},
        PickCase{"RGB8_null_working", kRGB8, 0, kRGB8, ColorSpace_RGB, "", 0, 0},
        PickCase{"Lab8_working_LabF_null", kLab8, ColorSpace_LAB, kLabF, 0, "", 0, 0},
        // No colour space: no profile can be filled in.
        PickCase{"RG_Lab", PixelFormat({R, G}, U8), 0, kLab8, 0, "", 0, 0},
        PickCase{"GrayRGB_Lab", PixelFormat({Gy, R, G, B}, U8), 0, kLab8, 0, "", 0, 0},
        PickCase{"Alpha_Lab", PixelFormat({A}, U8), 0, kLab8, 0, "", 0, 0},
        // Indexed: the working profile is found, but there is no code.
        PickCase{"Indexed_RGB", PixelFormat({Ix}, U8), 0, kRGB8, 0, "", 0, 0},
        PickCase{"Indexed_Lab", PixelFormat({Ix}, U8), 0, kLab8, 0, "", 0, 0},
        // Layouts without a code.
        PickCase{"RAGB_Lab", PixelFormat({R, A, G, B}, U8), 0, kLab8, 0, "", 0, 0},
        PickCase{"AMaskRGB_Lab", PixelFormat({A, Mk, R, G, B}, U8), 0, kLab8, 0, "", 0, 0},
        PickCase{"RGBdouble_Lab", PixelFormat({R, G, B}, ChannelType_Double), 0, kLab8, 0, "", 0, 0}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(Entry, MixedSampleTypesGiveNoConverter)
{
    RegistryTest::startCapture();
    const PixelFormat::Entry mixed[] = {{R, U8}, {G, U8}, {B, U8}, {A, U16}, {ChannelId(-1), ChannelType(0)}};
    EXPECT_FALSE(CreateCMMProcessing(PixelFormat(mixed), nullptr, kLab8, nullptr, entryOptions()));
    EXPECT_TRUE(RegistryTest::takeCaptured().contains(
        QStringLiteral("Not identical pixel type in Ilvex pixel format not supported\n")));
}

TEST(Entry, SharesTheCachedTransformAndKeepsItAlive)
{
    const cProcessing::ptr_t a = CreateCMMProcessing(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
    const cProcessing::ptr_t b = CreateCMMProcessing(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->XForm(), b->XForm());
    const int held = a->XForm()->refCount();
    {
        const cProcessing::ptr_t c = CreateCMMProcessing(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
        EXPECT_EQ(a->XForm()->refCount(), held + 1);
    }
    EXPECT_EQ(a->XForm()->refCount(), held);
}

// The converter cache hands out one converter per transform: the same
// request again gives the very same object, any change of the request that
// changes the transform gives another, and pairs without conversion give
// none, as the entry does.
TEST(ConverterCacheTest, KeepsOneConverterPerTransform)
{
    ConverterCache cache;
    const cProcessing::ptr_t a = cache.Get(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.Get(kRGBA8, nullptr, kLab8, nullptr, entryOptions()), a);
    EXPECT_EQ(a->XForm(), CreateCMMProcessing(kRGBA8, nullptr, kLab8, nullptr, entryOptions())->XForm());

    sXFormOptions other = entryOptions();
    other.intent = 1;
    const cProcessing::ptr_t b = cache.Get(kRGBA8, nullptr, kLab8, nullptr, other);
    ASSERT_TRUE(b);
    EXPECT_NE(b, a);
    EXPECT_NE(b->XForm(), a->XForm());
    EXPECT_EQ(cache.Get(kRGBA8, nullptr, kLab8, nullptr, entryOptions()), a);

    EXPECT_FALSE(cache.Get(kRGBA8, nullptr, kRGBA8, nullptr, entryOptions()));

    // More transforms than kept slots: the oldest converter is rebuilt, still
    // around the shared transform.
    for (int intent = 0; intent < 4; ++intent) {
        sXFormOptions o = entryOptions();
        o.intent = intent;
        o.flags = 0;
        ASSERT_TRUE(cache.Get(kRGBA8, nullptr, kLab8, nullptr, o));
    }
    const cProcessing::ptr_t again = cache.Get(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->XForm(), a->XForm());
}

// ---- the converter factory's refusals ------------------------------------------

TEST(DefFactory, RefusesInvalidTransformsAndUnsupportedCodes)
{
    RegistryTest::startCapture();
    EXPECT_FALSE(CreateDefCMMProcessing(cXForm::ptr_t()));
    EXPECT_FALSE(CreateDefCMMProcessing(cXForm::ptr_t(new cXForm)));
    EXPECT_EQ(RegistryTest::takeCaptured(), QStringList({QStringLiteral("XForm not valid\n"),
                                                         QStringLiteral("XForm not valid\n")}));

    const cProcessing::ptr_t ok = CreateCMMProcessing(kRGBA8, nullptr, kLab8, nullptr, entryOptions());
    ASSERT_TRUE(ok);
    for (auto [inBits, outBits] : {std::pair{1u << 12, 0u}, {1u << 13, 0u}, {0u, 1u << 12}, {0u, 1u << 13}}) {
        const cXForm::ptr_t copy(new cXForm(*ok->XForm()));
        copy->InputFormat |= inBits;
        copy->OutputFormat |= outBits;
        EXPECT_FALSE(CreateDefCMMProcessing(copy)) << inBits << " " << outBits;
        EXPECT_EQ(RegistryTest::takeCaptured(), QStringList{QStringLiteral("Pixel format not supported\n")});
    }

    // A plain pair outside the member grids (three colour channels marked
    // Gray) is served by the generic converter.
    const cXForm::ptr_t odd(new cXForm(*ok->XForm()));
    odd->InputFormat = CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 1, CMM::CMMSample_UInt8);
    odd->OutputFormat = CMM::MakeCMMFormat(7, 3, 0, CMM::CMMSample_UInt8);
    const cProcessing::ptr_t generic = CreateDefCMMProcessing(odd);
    ASSERT_TRUE(generic);
    EXPECT_EQ(className(*generic), kGeneric);
    EXPECT_EQ(generic->XForm(), odd.get());
}

// ---- a real conversion against lcms2 ---------------------------------------------

struct LcmsProfileCloser {
    void operator()(void* h) const
    {
        if (h)
            cmsCloseProfile(h);
    }
};
struct LcmsTransformCloser {
    void operator()(void* t) const
    {
        if (t)
            cmsDeleteTransform(t);
    }
};

std::unique_ptr<void, LcmsProfileCloser> lcmsOpen(const cProfile::ptr_t& p)
{
    const QByteArray bytes = p->ToByteArray();
    return std::unique_ptr<void, LcmsProfileCloser>(
        cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

// sRGB 8-bit RGBA pixels to float Lab with the working profiles (sRGB and the
// built-in Lab D65), compared with lcms2 running the same two profiles with
// the same intent and black-point compensation. The entry's transform is
// precalculated on a grid, so it differs from lcms2's exact pipeline by the
// grid's interpolation error: at most 0.5 dE76 per pixel, 0.1 on average
// (measured: 0.26 and 0.022).
// The alpha passes through unchanged (rescaled to 0..1).
TEST(EntryConversion, SRGBToLabFloatMatchesLcms)
{
    const cProfile::ptr_t srgb = registry().WorkingProfile(ColorSpace_RGB);
    const cProfile::ptr_t lab = registry().WorkingProfile(ColorSpace_LAB);
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(lab);
    EXPECT_EQ(srgb.get(), registry().GetProfile(QStringLiteral("*sRGB")).get());

    std::vector<std::uint8_t> in;
    const int steps[] = {0, 17, 51, 85, 119, 128, 153, 187, 221, 255};
    for (int r : steps)
        for (int g : steps)
            for (int b : steps)
                in.insert(in.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t((r + g + b) % 256)});
    const int n = int(in.size() / 4);

    const cProcessing::ptr_t toLab = CreateCMMProcessing(kRGBA8, nullptr, kLabF, nullptr, entryOptions());
    const cProcessing::ptr_t toLabA = CreateCMMProcessing(kRGBA8, nullptr, kLabAF, nullptr, entryOptions());
    ASSERT_TRUE(toLab);
    ASSERT_TRUE(toLabA);
    std::vector<float> ours(3 * n, -1.0f), oursA(4 * n, -1.0f);
    toLab->Convert(in.data(), ours.data(), n);
    toLabA->Convert(in.data(), oursA.data(), n);

    auto hSrgb = lcmsOpen(srgb);
    auto hLab = lcmsOpen(lab);
    ASSERT_TRUE(hSrgb);
    ASSERT_TRUE(hLab);
    const std::unique_ptr<void, LcmsTransformCloser> ref(cmsCreateTransform(
        hSrgb.get(), TYPE_RGBA_8, hLab.get(), TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION));
    ASSERT_TRUE(ref);
    std::vector<cmsCIELab> expected(n);
    cmsDoTransform(ref.get(), in.data(), expected.data(), cmsUInt32Number(n));

    double maxDE = 0.0, sumDE = 0.0;
    for (int i = 0; i < n; ++i) {
        // Float Lab samples: L*/100 and (a* + 128)/255.
        const double l = ours[3 * i] * 100.0, a = ours[3 * i + 1] * 255.0 - 128.0, b = ours[3 * i + 2] * 255.0 - 128.0;
        const double dE = std::sqrt((l - expected[i].L) * (l - expected[i].L) + (a - expected[i].a) * (a - expected[i].a)
                                    + (b - expected[i].b) * (b - expected[i].b));
        maxDE = std::max(maxDE, dE);
        sumDE += dE;
        EXPECT_LE(dE, 0.5) << "pixel " << int(in[4 * i]) << "," << int(in[4 * i + 1]) << "," << int(in[4 * i + 2])
                           << " ours " << l << " " << a << " " << b << " lcms2 " << expected[i].L << " "
                           << expected[i].a << " " << expected[i].b;
        // The same colour with an alpha after it, the alpha rescaled only.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(oursA[4 * i + c], ours[3 * i + c]);
        EXPECT_FLOAT_EQ(oursA[4 * i + 3], float(in[4 * i + 3]) / 255.0f);
    }
    std::printf("dE sRGB RGBA8 -> Lab float: max %.4f mean %.4f over %d pixels\n", maxDE, sumDE / n, n);
    EXPECT_LE(sumDE / n, 0.1);
}

} // namespace
