// Profile capabilities and black-point detection. Detected black points are
// compared with lcms2's cmsDetectBlackPoint and cmsDetectDestinationBlackPoint
// on the same profile bytes; the figures are printed ("black ...").
//
// Our black points are relative to the media white (except for absolute
// colorimetric); lcms2 reports them in the D50-relative PCS. The comparison
// therefore takes ours back to the PCS white the way the compensation link
// does (Bradford from the media white to the illuminant) and measures the
// CIE76 dE between the two blacks as Lab.

#include "IccTestSupport.h"

#include "cmm/profile/BlackPoint.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/transform/XForm.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

double DeltaEOfBlacks(const sCIEXYZ& a, const cmsCIEXYZ& b)
{
    const sCIELab la = XYZToLab(a);
    const sCIELab lb = XYZToLab(sCIEXYZ{float(b.X), float(b.Y), float(b.Z)});
    return std::sqrt(double(la.L - lb.L) * (la.L - lb.L) + double(la.a - lb.a) * (la.a - lb.a)
                     + double(la.b - lb.b) * (la.b - lb.b));
}

// Y of lcms2's absolute-colorimetric Lab of the darkest colorant, L clipped
// to 50 and a = b = 0.
double AbsoluteDarkestY(cmsHPROFILE h)
{
    const cmsColorSpaceSignature space = cmsGetColorSpace(h);
    const int n = space == cmsSigGrayData ? 1 : space == cmsSigCmykData ? 4 : 3;
    const cmsUInt32Number fmt = n == 1 ? TYPE_GRAY_16 : n == 4 ? TYPE_CMYK_16 : TYPE_RGB_16;
    const cmsUInt16Number darkest[4] = {cmsUInt16Number(n == 4 ? 65535 : 0), cmsUInt16Number(n == 4 ? 65535 : 0),
                                        cmsUInt16Number(n == 4 ? 65535 : 0), 65535};
    LcmsProfile lab(cmsCreateLab4Profile(nullptr));
    cmsSetAdaptationState(0.0);
    cmsHTRANSFORM t = cmsCreateTransform(h, fmt, lab.get(), TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsSetAdaptationState(1.0);
    if (!t)
        return -1;
    cmsCIELab l;
    cmsDoTransform(t, darkest, &l, 1);
    cmsDeleteTransform(t);
    l.L = std::min(l.L, 50.0);
    l.a = l.b = 0;
    cmsCIEXYZ xyz;
    cmsLab2XYZ(nullptr, &xyz, &l);
    return xyz.Y;
}

struct Named {
    const char* name;
    QByteArray bytes;
};

TEST(BlackPoint, AgreesWithLcmsPerIntent)
{
    const Named profiles[] = {
        {"sRGB builtin", CreateSRGBProfile()->ToByteArray()},
        {"Wide RGB v4", LcmsWideGamutRGB()},
        {"Gray22 v4", LcmsGray22()},
        {"Gray22 v2", LcmsGray22(2.1)},
        {"CMYK builtin", ResourceCmyk()},
        {"CMYK lut v2", LcmsCmykLut(2.1)},
        {"CMYK lut v4", LcmsCmykLut(4.3)},
    };
    const cProfile::ptr_t lab = LabD50();
    for (const Named& n : profiles) {
        const cProfile::ptr_t ours = ReadValid(n.bytes);
        LcmsProfile ref = LcmsOpen(n.bytes);
        ASSERT_TRUE(ours && ref) << n.name;
        for (int intent = 0; intent < 4; ++intent) {
            sCIEXYZ black;
            const bool found = FindBlackPoint(*ours, intent, *lab, black);
            sCIEXYZ pcsBlack = black;
            if (intent != Intent_AbsoluteColorimetric) {
                ASSERT_TRUE(AdaptXYZ(pcsBlack, ours->mediaWhite, ours->illuminant, black));
            }
            cmsCIEXYZ input{}, output{};
            const bool refIn = cmsDetectBlackPoint(&input, ref.get(), cmsUInt32Number(intent), 0);
            const bool refOut = cmsDetectDestinationBlackPoint(&output, ref.get(), cmsUInt32Number(intent), 0);
            const double deIn = DeltaEOfBlacks(pcsBlack, input);
            const double deOut = DeltaEOfBlacks(pcsBlack, output);
            std::printf("black %-13s intent %d ours %d (%.5f %.5f %.5f) lcms in %d (%.5f %.5f %.5f) dE %.3f"
                        " out %d (%.5f %.5f %.5f) dE %.3f\n",
                        n.name, intent, found, pcsBlack.X, pcsBlack.Y, pcsBlack.Z, refIn, input.X, input.Y,
                        input.Z, deIn, refOut, output.X, output.Y, output.Z, deOut);
            if (intent == Intent_AbsoluteColorimetric) {
                // lcms2 detects no black for absolute colorimetry; ours is the
                // darkest colorant's absolute Lab (L clipped, neutral), D50-relative.
                if (found) {
                    EXPECT_NEAR(pcsBlack.Y, AbsoluteDarkestY(ref.get()), 2e-4) << n.name;
                }
                continue;
            }
            // Input black points: the same search as lcms2 (darkest colorant,
            // or the perceptual round trip for press profiles); what differs
            // is our 16-bit evaluation: dE 0.1 [0.002].
            EXPECT_EQ(found, refIn) << n.name << " intent " << intent;
            EXPECT_LE(deIn, 0.1) << n.name << " intent " << intent;
            // lcms2 searches destination blacks its own way (a fit over a
            // lightness ramp), for which we use the same detection as for
            // input: dE 3 [2.01] catches gross errors only.
            EXPECT_LE(deOut, 3.0) << n.name << " intent " << intent;
        }
    }
}

} // namespace

namespace {

// ---- capabilities --------------------------------------------------------------------

TEST(Capabilities, MatrixShaperProfilesServeEveryIntentAndDirection)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    EXPECT_TRUE(srgb->HasMatrixShaper());
    for (int intent = 0; intent < 4; ++intent)
        for (int direction = 0; direction < 3; ++direction)
            EXPECT_TRUE(srgb->SupportsIntent(intent, direction)) << intent << " " << direction;

    cProfile::ptr_t incomplete = CreateSRGBProfile();
    incomplete->RemoveTag(SigOf("gTRC"));
    EXPECT_FALSE(incomplete->HasMatrixShaper());
    EXPECT_FALSE(incomplete->SupportsIntent(0, 0));

    // Tables only: 'A2B0' and 'B2A0'.
    const cProfile::ptr_t press = ReadValid(LcmsCmykLut(2.1));
    EXPECT_FALSE(press->HasMatrixShaper());
    EXPECT_TRUE(press->SupportsIntent(0, 0));
    EXPECT_TRUE(press->SupportsIntent(0, 1));
    EXPECT_FALSE(press->SupportsIntent(1, 0));
    EXPECT_FALSE(press->SupportsIntent(0, 2));
}

TEST(Capabilities, DeviceLinkServesItsHeaderIntentOnly)
{
    cProfile::ptr_t link(new cProfile());
    link->deviceClass = SigOf("link");
    link->renderingIntent = 1;
    for (int direction = 0; direction < 3; ++direction) {
        EXPECT_TRUE(link->SupportsIntent(1, direction));
        EXPECT_FALSE(link->SupportsIntent(0, direction));
    }
}

TEST(Capabilities, UnknownDirectionIsRefusedWithAMessage)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    MessageCapture capture;
    EXPECT_FALSE(srgb->SupportsIntent(0, 3));
    EXPECT_TRUE(capture.contains("Unexpected direction 3"));
}

TEST(BlackPoint, VersionFourTablePerceptualIsTheConstantAdaptedToTheMediaWhite)
{
    cProfile::ptr_t press = ReadValid(LcmsCmykLut(4.3));
    const cProfile::ptr_t lab = LabD50();
    // A paper white away from D50 shows the adaptation.
    press->SetTag(SigOf("wtpt"), sCIEXYZ{0.90f, 0.93f, 0.70f});
    sCIEXYZ black;
    ASSERT_TRUE(FindBlackPoint(*press, Intent_Perceptual, *lab, black));
    sMatrix3 m;
    ASSERT_TRUE(AdaptationMatrix(m, D50XYZ, press->mediaWhite));
    const sCIEXYZ expected = MatrixApply(m, PerceptualBlackV4);
    EXPECT_FLOAT_EQ(black.X, expected.X);
    EXPECT_FLOAT_EQ(black.Y, expected.Y);
    EXPECT_FLOAT_EQ(black.Z, expected.Z);
}

TEST(BlackPoint, NoBlackForSpacesWithoutEndPointsOrUnsupportedIntents)
{
    const cProfile::ptr_t lab = LabD50();
    const cProfile::ptr_t press = ReadValid(LcmsCmykLut(2.1)); // no 'A2B1', no matrix
    sCIEXYZ black{1, 1, 1};
    EXPECT_FALSE(BlackPointFromDarkest(*press, Intent_RelativeColorimetric, *lab, black));
    EXPECT_EQ(black.Y, 0.0f);
    cProfile::ptr_t xyz = CreateXYZProfile();
    black = {1, 1, 1};
    EXPECT_FALSE(FindBlackPoint(*xyz, Intent_Perceptual, *lab, black));
    EXPECT_EQ(black.X, 0.0f);
}

} // namespace
