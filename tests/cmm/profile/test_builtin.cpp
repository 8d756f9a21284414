// Built-in profiles and display names, checked against lcms2: the profiles
// we write open in lcms2 with the expected class and colour spaces, and
// lcms2's transforms through them agree with its own equivalent profiles.
//
// Tolerances: our sRGB and lcms2's are built from the same white (daylight
// 6504 K) and primaries; colorants agree to 5e-4 (single-precision matrix
// and adaptation arithmetic, s15Fixed16 steps), colours converted through either profile by lcms2 to
// within dE 0.1 (our curve is a 1024-sample table where lcms2 keeps the
// formula). Measured maxima are printed as "figures".

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/tables/LUT.h"
#include "cmm/tables/ToneCurve.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

// Checks the built-in profiles twice: by their tags in memory, and by the bytes of ToByteArray,
// which lcms2 opens and converts colours through. LargestDeltaE carries the device-side
// comparisons: it walks a grid of device colours through two profiles to Lab and returns the worst
// difference, or infinity when lcms2 can't build a transform, so a failed setup can't pass an
// upper bound. WhiteOf supplies the daylight whites that the creation and naming tests share. The
// later tests need no lcms2 profile: they cover white point names, description texts, the rules
// for display names and the refusal of unusable colorimetry.
std::uint32_t Sig(const char* s)
{
    // Going through uint8_t keeps a char with its top bit set from being sign-extended over the
    // other bytes, and widening before the shift keeps the first byte out of the sign bit of an
    // int. The string must have at least four characters. "rXYZ" gives 0x7258595A.
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
           | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Largest dE between lcms2's conversions of the same colours through two
// profiles to Lab.
// Device values of double formats run 0..1 (RGB, gray) or 0..100 (CMYK).
double LargestDeltaE(cmsHPROFILE a, cmsHPROFILE b, cmsUInt32Number format, int channels, int steps, double scale = 1.0)
{
    LcmsProfile lab(cmsCreateLab4Profile(nullptr));
    // The flags ask lcms2 to run the profiles' own steps for each colour, without a simplified
    // pipeline or a remembered last result. Both transforms use the same flags, intent and Lab
    // profile, so a difference comes from the profiles a and b alone.
    LcmsTransform ta(cmsCreateTransform(a, format, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    LcmsTransform tb(cmsCreateTransform(b, format, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    // Infinity fails an EXPECT_LE against any finite limit, so callers need no check of their own
    // for a missing transform.
    if (!ta || !tb)
        return std::numeric_limits<double>::infinity();
    double worst = 0;
    // One grid index per channel, used as the digits of a counter in base steps. The caller must
    // pass at least 2 steps, because the device value is divided by steps - 1.
    std::vector<int> idx(std::size_t(channels), 0);
    for (;;) {
        // Four entries bound the channel count: gray uses one, RGB three and CMYK four.
        double in[4] = {};
        // Both ends of the range are hit exactly: with 17 steps the index runs 0 to 16 and gives
        // 0, 0.0625 and so on up to 1. Multiplying by scale first makes this a floating-point
        // division; idx / (steps - 1) on its own would truncate to 0 or 1.
        for (int k = 0; k < channels; ++k)
            in[k] = scale * idx[std::size_t(k)] / (steps - 1);
        cmsCIELab la, lb;
        cmsDoTransform(ta.get(), in, &la, 1);
        cmsDoTransform(tb.get(), in, &lb, 1);
        worst = std::max(worst, cmsDeltaE(&la, &lb));
        // Counts up with the last channel fastest and carries to the left on a wrap: with 17 steps
        // {0, 0, 16} becomes {0, 1, 0}. When the first channel wraps too, k reaches -1 and the
        // grid is done, after 17 * 17 * 17 = 4913 colours for RGB.
        int k = channels - 1;
        while (k >= 0 && ++idx[std::size_t(k)] == steps)
            idx[std::size_t(k--)] = 0;
        if (k < 0)
            break;
    }
    return worst;
}

sCIExyY WhiteOf(int kelvin)
{
    sCIExyY w;
    // EXPECT, since ASSERT can't be used in a function that returns a value. A temperature that is
    // refused marks the calling test as failed, but the test goes on with w.
    EXPECT_TRUE(WhitePointFromTemp(w, kelvin));
    return w;
}

} // namespace

TEST(BuiltinSRGB, TagsAndAgreementWithLcms)
{
    cProfile::ptr_t p = CreateSRGBProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deviceClass, SigOf("mntr"));
    EXPECT_EQ(p->colorSpace, SigOf("RGB "));
    EXPECT_EQ(p->pcs, SigOf("XYZ "));
    // The version field holds the major number in its top byte and the minor in the next four
    // bits, so this is 2.3.
    EXPECT_EQ(p->version, 0x02300000u);
    EXPECT_EQ(p->FindText(SigOf("desc")), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(p->FindText(SigOf("dmdd")), QStringLiteral("sRGB built-in"));
    EXPECT_EQ(p->FindText(SigOf("cprt")), BuiltinCopyright());
    EXPECT_EQ(p->GetDescription(), QStringLiteral("sRGB IEC61966-2.1"));
    const auto* w = p->FindTagAs<sCIEXYZ>(SigOf("wtpt"));
    ASSERT_NE(w, nullptr);
    // The tag holds XYZ, so the chromaticity x is recovered as X / (X + Y + Z); 0.3127 is the x of
    // D65.
    EXPECT_NEAR(w->X / (w->X + w->Y + w->Z), 0.3127, 1e-4);
    const auto* chrm = p->FindTagAs<sChromaticity>(SigOf("chrm"));
    ASSERT_NE(chrm, nullptr);
    EXPECT_FLOAT_EQ(chrm->green.y, 0.60f);
    const auto* r = p->FindTagAs<sToneCurve>(SigOf("rTRC"));
    ASSERT_NE(r, nullptr);
    // Red and blue must hold equal tables, so the comparison of the red curve with lcms2 further
    // down covers blue as well.
    EXPECT_EQ(r->table, p->FindTagAs<sToneCurve>(SigOf("bTRC"))->table);
    EXPECT_EQ(r->table.size(), 1024u);

    // Colorants and curves against lcms2's sRGB.
    LcmsProfile theirs(cmsCreate_sRGBProfile());
    double worstColorant = 0;
    for (const char* name : {"rXYZ", "gXYZ", "bXYZ"}) {
        const std::uint32_t sig = Sig(name);
        const auto* ours = p->FindTagAs<sCIEXYZ>(sig);
        // cmsReadTag returns a pointer into data that the profile handle owns: it must not be
        // freed, and it is valid only while theirs is open.
        const auto* t = static_cast<const cmsCIEXYZ*>(cmsReadTag(theirs.get(), cmsTagSignature(sig)));
        ASSERT_TRUE(ours && t);
        worstColorant = std::max({worstColorant, std::fabs(ours->X - t->X), std::fabs(ours->Y - t->Y),
                                  std::fabs(ours->Z - t->Z)});
    }
    EXPECT_LE(worstColorant, 5e-4);
    const auto* tc = static_cast<const cmsToneCurve*>(cmsReadTag(theirs.get(), cmsSigRedTRCTag));
    int worstCurve = 0;
    // Runs through all 65536 inputs, not just the samples. Neighbouring samples of the 1024-entry
    // table lie about 64 inputs apart (65535 / 1023), so most of these values test the
    // interpolation between them.
    for (int v = 0; v <= 0xFFFF; ++v)
        worstCurve = std::max(worstCurve, std::abs(int(r->Eval(std::uint16_t(v))) - cmsEvalToneCurve16(tc, cmsUInt16Number(v))));
    EXPECT_LE(worstCurve, 2);

    // From here the written bytes are compared, so rounding to the file's number formats counts
    // too; the colorants and curves above were taken from the object in memory.
    LcmsProfile ours = LcmsOpen(p->ToByteArray());
    ASSERT_TRUE(ours);
    const double dE = LargestDeltaE(ours.get(), theirs.get(), TYPE_RGB_DBL, 3, 17);
    EXPECT_LE(dE, 0.1);
    std::printf("[ figures  ] sRGB: colorants %.2e, curve %d units, lcms2 conversions to Lab dE %.4f\n",
                worstColorant, worstCurve, dE);
}

TEST(BuiltinProfiles, WrittenOutTheyOpenInLcms)
{
    const float gamma22 = 2.2f;
    const sToneCurve g22(4096, 1, &gamma22);
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    const sCIExyY d65 = WhiteOf(6504);
    // The expected values are lcms2's own constants, so the header is judged by how lcms2 reads it
    // and not by our signature helpers.
    struct Case {
        const char* name;
        cProfile::ptr_t profile;
        cmsProfileClassSignature cls;
        cmsColorSpaceSignature space;
        cmsColorSpaceSignature pcs;
    };
    // The RGB row has a white but neither primaries nor a curve, and Lab appears with two whites,
    // which must not change its class or spaces. The XYZ and Lab identities are abstract profiles,
    // with the same space on both sides.
    const Case cases[] = {
        {"sRGB", CreateSRGBProfile(), cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
        {"RGB", CreateRGBProfile(&d65, nullptr, nullptr), cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
        {"Gray", CreateGrayProfile(&d50, &g22), cmsSigDisplayClass, cmsSigGrayData, cmsSigXYZData},
        {"XYZ", CreateXYZProfile(), cmsSigAbstractClass, cmsSigXYZData, cmsSigXYZData},
        {"Lab", CreateLabProfile(&d50), cmsSigAbstractClass, cmsSigLabData, cmsSigLabData},
        {"LabD65", CreateLabProfile(&d65), cmsSigAbstractClass, cmsSigLabData, cmsSigLabData},
        {"CMYK", CreateCMYKProfile(), cmsSigOutputClass, cmsSigCmykData, cmsSigLabData},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.profile) << c.name;
        const QByteArray bytes = c.profile->ToByteArray();
        LcmsProfile h = LcmsOpen(bytes);
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(cmsGetDeviceClass(h.get()), c.cls) << c.name;
        EXPECT_EQ(cmsGetColorSpace(h.get()), c.space) << c.name;
        EXPECT_EQ(cmsGetPCS(h.get()), c.pcs) << c.name;
        // Compares the description as lcms2 finds it with the text in our tag. The buffer starts
        // zeroed, so if lcms2 finds nothing the result is an empty string and not stray memory.
        EXPECT_EQ(QString::fromLatin1([&] {
                      char buf[256] = {};
                      cmsGetProfileInfoASCII(h.get(), cmsInfoDescription, "en", "US", buf, sizeof buf);
                      return QByteArray(buf);
                  }()),
                  c.profile->FindText(SigOf("desc")))
            << c.name;
        // Our reader encodes what it read into the same bytes (the CMYK
        // profile keeps the bytes of its resource, which another writer made).
        cProfile back;
        ASSERT_TRUE(ReadProfile(back, bytes).ok) << c.name;
        // Without this, tags that were read would go back out with the bytes they came from, and
        // the comparison below would hold whatever the encoder does.
        back.DropSourceBytes();
        // Wrapping the name in a QByteArray compares characters; two const char pointers would be
        // compared by address.
        if (QByteArray(c.name) != "CMYK") {
            EXPECT_EQ(back.ToByteArray(), bytes) << c.name;
        }
    }
}

TEST(BuiltinProfiles, LcmsConvertsThroughThemLikeThroughItsOwn)
{
    const float gamma22 = 2.2f;
    const sToneCurve g22(4096, 1, &gamma22);
    const sCIExyY d50 = XYZToxyY(D50XYZ);

    cProfile::ptr_t gray = CreateGrayProfile(&d50, &g22);
    LcmsProfile ourGray = LcmsOpen(gray->ToByteArray());
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    LcmsProfile theirGray(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    // lcms2 puts its own copy of the curve into the profile, so the caller frees this one as soon
    // as the profile exists.
    cmsFreeToneCurve(curve);
    // With 256 steps on a single channel this visits the gray levels of an 8-bit image, 0 / 255 to
    // 255 / 255.
    const double dGray = LargestDeltaE(ourGray.get(), theirGray.get(), TYPE_GRAY_DBL, 1, 256);
    EXPECT_LE(dGray, 0.1);

    // The identities: Lab in, the same Lab out.
    cProfile::ptr_t lab = CreateLabProfile(&d50);
    LcmsProfile ourLab = LcmsOpen(lab->ToByteArray());
    LcmsProfile lab4(cmsCreateLab4Profile(nullptr));
    LcmsTransform t(cmsCreateTransform(ourLab.get(), TYPE_Lab_DBL, lab4.get(), TYPE_Lab_DBL,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(t);
    double dLab = 0;
    // Nine values per axis, 729 colours. Steps of 12.5 and 25 are exact in binary, so no rounding
    // builds up and the loops do reach their upper ends.
    for (double L = 0; L <= 100; L += 12.5)
        for (double a = -100; a <= 100; a += 25)
            for (double b = -100; b <= 100; b += 25) {
                const cmsCIELab in{L, a, b};
                cmsCIELab out;
                cmsDoTransform(t.get(), &in, &out, 1);
                dLab = std::max(dLab, cmsDeltaE(&in, &out));
            }
    EXPECT_LE(dLab, 0.05);

    cProfile::ptr_t xyz = CreateXYZProfile();
    LcmsProfile ourXYZ = LcmsOpen(xyz->ToByteArray());
    LcmsProfile theirXYZ(cmsCreateXYZProfile());
    LcmsTransform tx(cmsCreateTransform(ourXYZ.get(), TYPE_XYZ_DBL, theirXYZ.get(), TYPE_XYZ_DBL,
                                        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(tx);
    double dXYZ = 0;
    for (double v = 0; v <= 1.0; v += 0.125) {
        // Scaling the D50 white by v keeps the colours on the neutral axis, from black at v = 0 to
        // the PCS white at v = 1, in nine steps of 0.125.
        const cmsCIEXYZ in{v * 0.9642, v, v * 0.8249};
        cmsCIEXYZ out;
        cmsDoTransform(tx.get(), &in, &out, 1);
        dXYZ = std::max({dXYZ, std::fabs(in.X - out.X), std::fabs(in.Y - out.Y), std::fabs(in.Z - out.Z)});
    }
    EXPECT_LE(dXYZ, 1e-3);
    std::printf("[ figures  ] gray 2.2 dE %.4f, Lab identity dE %.4f, XYZ identity %.2e\n", dGray, dLab, dXYZ);
}

// The compiled-in press profile: what it holds, and that it is a usable
// printer profile (lcms2 round trips in-gamut colours through it).
TEST(BuiltinCMYK, ResourceProfile)
{
    cProfile::ptr_t p = CreateCMYKProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deviceClass, SigOf("prtr"));
    EXPECT_EQ(p->colorSpace, SigOf("CMYK"));
    EXPECT_EQ(p->pcs, SigOf("Lab "));
    EXPECT_EQ(p->version, 0x02100000u);
    EXPECT_EQ(p->GetDescription(), QStringLiteral("Ilvex Coated CMYK (web offset model)"));
    EXPECT_EQ(p->FindText(SigOf("dmdd")), QStringLiteral("CMYK built-in"));
    EXPECT_FALSE(p->FindText(SigOf("cprt")).isEmpty());
    // In ICC files 'mft2' is the 16-bit table type and 'mft1' the 8-bit one: the tables from ink
    // to Lab are kept at the higher precision, those from Lab to ink and the gamut check at the
    // lower.
    for (const char* sig : {"A2B0", "A2B1", "A2B2"})
        EXPECT_EQ(p->FindTagAs<cLUT>(Sig(sig))->tagType, SigOf("mft2")) << sig;
    for (const char* sig : {"B2A0", "B2A1", "B2A2", "gamt"})
        EXPECT_EQ(p->FindTagAs<cLUT>(Sig(sig))->tagType, SigOf("mft1")) << sig;
    ASSERT_NE(p->FindTagAs<sCIEXYZ>(SigOf("wtpt")), nullptr);
    EXPECT_LT(p->mediaWhite.Y, 1.0f); // paper is darker than the white

    LcmsProfile h = LcmsOpen(p->ToByteArray());
    ASSERT_TRUE(h);
    LcmsProfile lab(cmsCreateLab4Profile(nullptr));
    // The two transforms run in opposite directions through one profile, so the round trip tests
    // that its B2A tables invert its A2B tables; an error in either shows up as dE.
    LcmsTransform toCmyk(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, h.get(), TYPE_CMYK_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, 0));
    LcmsTransform toLab(cmsCreateTransform(h.get(), TYPE_CMYK_DBL, lab.get(), TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, 0));
    ASSERT_TRUE(toCmyk && toLab);
    // Relative colorimetric Lab, so L 100 means the bare paper. That colour must stay first in the
    // list, since colours[0] is used again below as paper white.
    const cmsCIELab colours[] = {{100, 0, 0}, {90, 0, 0}, {50, 0, 0}, {20, 0, 0}, {50, 40, 20},
                                 {60, -30, -30}, {80, 0, 60}, {70, 10, 10}, {45, 50, 30}};
    double worst = 0;
    for (const cmsCIELab& c : colours) {
        double cmyk[4];
        cmsCIELab back;
        cmsDoTransform(toCmyk.get(), &c, cmyk, 1);
        cmsDoTransform(toLab.get(), cmyk, &back, 1);
        worst = std::max(worst, cmsDeltaE(&c, &back));
        // TYPE_CMYK_DBL counts each ink from 0 to 100, so four inks could add up to 400 if the
        // tables did not limit them.
        EXPECT_LE(cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3], 300.5); // total ink limit
    }
    EXPECT_LE(worst, 2.0);
    double white[4];
    cmsDoTransform(toCmyk.get(), &colours[0], white, 1);
    EXPECT_LT(white[0] + white[1] + white[2] + white[3], 1.0); // paper white: no ink
    std::printf("[ figures  ] CMYK resource: Lab -> CMYK -> Lab round trip dE %.3f\n", worst);
}

TEST(WhitePointNames, TableAndTemperature)
{
    EXPECT_EQ(WhitePointName({0.3457f, 0.3585f, 1.0f}), QStringLiteral("D50"));
    EXPECT_EQ(WhitePointName(WhiteOf(6504)), QStringLiteral("D65 (daylight)"));
    // Named by hundreds of kelvin: 4000 / 100 gives D40, without the word that follows D65.
    EXPECT_EQ(WhitePointName(WhiteOf(4000)), QStringLiteral("D40"));
    EXPECT_EQ(WhitePointName({0.4476f, 0.4074f, 1.0f}), QStringLiteral("CIE illuminant A"));
    EXPECT_EQ(WhitePointName({0.3101f, 0.3162f, 1.0f}), QStringLiteral("CIE illuminant C"));
    // A NaN coordinate must give no name. QString() compares equal to an empty string as well as
    // to a null one.
    EXPECT_EQ(WhitePointName({std::nanf(""), 0.3f, 1.0f}), QString());

    // Off the daylight locus: Robertson's temperature, as lcms2 finds it.
    for (const sCIExyY w : {sCIExyY{0.3480f, 0.3500f, 1.0f}, sCIExyY{0.3000f, 0.3200f, 1.0f},
                            sCIExyY{0.4000f, 0.3900f, 1.0f}}) {
        const QString name = WhitePointName(w);
        ASSERT_TRUE(name.endsWith(QLatin1Char('K'))) << name.toStdString();
        // Drops the closing K and reads the rest as a whole number. toInt returns 0 for text that
        // isn't a number, which then fails the comparison with lcms2.
        const int ours = name.chopped(1).toInt();
        cmsFloat64Number theirs = 0;
        const cmsCIExyY xyY{w.x, w.y, 1.0};
        ASSERT_TRUE(cmsTempFromWhitePoint(&theirs, &xyY));
        EXPECT_NEAR(ours, theirs, 1.0) << name.toStdString();
    }
}

TEST(Descriptions, LabAndGrayNames)
{
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    EXPECT_EQ(CreateLabProfile(&d50)->FindText(SigOf("desc")), QStringLiteral("Lab D50 identity"));
    const sCIExyY d65 = WhiteOf(6504);
    EXPECT_EQ(CreateLabProfile(&d65)->FindText(SigOf("desc")), QStringLiteral("Lab D65 (daylight) identity"));
    // Without a white no 'wtpt' tag is written, yet mediaWhite still has a usable value: it falls
    // back to D50.
    cProfile::ptr_t bare = CreateLabProfile(nullptr);
    EXPECT_EQ(bare->FindText(SigOf("desc")), QStringLiteral("Lab identity"));
    EXPECT_FALSE(bare->HasTag(SigOf("wtpt")));
    EXPECT_FLOAT_EQ(bare->mediaWhite.X, D50X);
    EXPECT_EQ(CreateGrayProfile(&d50, nullptr)->FindText(SigOf("desc")), QStringLiteral("Gray D50 virtual profile"));
    EXPECT_EQ(CreateRGBProfile(nullptr, nullptr, nullptr)->FindText(SigOf("desc")),
              QStringLiteral("RGB virtual profile"));
    EXPECT_EQ(CreateXYZProfile()->FindText(SigOf("desc")), QStringLiteral("XYZ identity"));
}

TEST(Descriptions, DisplayNameRules)
{
    // A null member means that the tag is left out altogether, which is not the same as an empty
    // text.
    struct Case {
        const char* desc;
        const char* mfg;
        const char* model;
        const char* expected;
    };
    const Case cases[] = {
        {"Copyright 2020 Acme", nullptr, nullptr, ""},
        {"Monitor", "Acme", nullptr, "Acme - Monitor"},
        {"Acme Monitor", "acme", nullptr, "Acme Monitor"},
        {nullptr, "Acme", "Model 5", "Model 5 - Acme"},
        {"Monitor", "see HTTP://acme.example", nullptr, "Monitor"},
        {nullptr, "Acme", "Acme Model 5", "Acme Model 5"},
        {nullptr, "Acme", "A very long model name of more than thirty", "A very long model name of more than thirty"},
        {nullptr, nullptr, "Model 5", "Model 5"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // A new profile for each row, so that no tag of the row before can stand in for one that
        // is left out.
        cProfile p;
        if (c.desc)
            p.SetTag(SigOf("desc"), QString::fromUtf8(c.desc));
        if (c.mfg)
            p.SetTag(SigOf("dmnd"), QString::fromUtf8(c.mfg));
        if (c.model)
            p.SetTag(SigOf("dmdd"), QString::fromUtf8(c.model));
        EXPECT_EQ(p.GetDescription(), QString::fromUtf8(c.expected)) << (c.desc ? c.desc : "-");
    }
}

TEST(BuiltinRGB, UnusableColorimetryGivesNoProfile)
{
    const sCIExyY d65 = WhiteOf(6504);
    const sChromaticity srgb{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    // Three equal primaries give a colorant matrix with equal columns, whose determinant is zero,
    // so it can't be inverted to fit the white.
    const sChromaticity singular{{0.3f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f}};
    // Going from xyY to XYZ divides by y, so y = 0 has no finite result.
    const sCIExyY zeroY{0.3f, 0.0f, 1.0f};
    const sCIExyY nanWhite{std::nanf(""), 0.33f, 1.0f};
    sChromaticity nanPrimaries = srgb;
    // Infinity, the non-finite value that nanWhite does not cover.
    nanPrimaries.red.x = std::numeric_limits<float>::infinity();
    // Each of the RGB calls spoils one input and keeps the other usable, so a refusal can be
    // traced to that input. The null curve is not the cause, as the last call of this test passes
    // one too and gets a profile.
    EXPECT_FALSE(CreateRGBProfile(&d65, &singular, nullptr));
    EXPECT_FALSE(CreateRGBProfile(&zeroY, &srgb, nullptr));
    EXPECT_FALSE(CreateRGBProfile(&nanWhite, &srgb, nullptr));
    EXPECT_FALSE(CreateRGBProfile(&d65, &nanPrimaries, nullptr));
    EXPECT_FALSE(CreateGrayProfile(&zeroY, nullptr));

    // Primaries without a white are kept as 'chrm' only.
    cProfile::ptr_t p = CreateRGBProfile(nullptr, &srgb, nullptr);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->HasTag(SigOf("chrm")));
    EXPECT_FALSE(p->HasTag(SigOf("rXYZ")));
    EXPECT_FALSE(p->HasTag(SigOf("wtpt")));
}
