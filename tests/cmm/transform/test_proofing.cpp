// Soft proofing and the gamut check of transforms with a proofing profile.

#include "IccTestSupport.h"
#include "PrecalcTestSupport.h"

#include "cmm/tables/LUT.h"
#include "cmm/transform/Proofing.h"

#include <cstdio>
#include <functional>

using namespace PrecalcTest;

namespace {

bool IsAlarm(const Pixel& p, int channels)
{
    return p[0] == 0x8FFF && p[1] == 0x8FFF && p[2] == 0x8FFF && (channels < 4 || p[3] == 0);
}

// A Lab-to-Lab table of two points per axis whose every node is `lab`.
cLUT ConstantTable(int inputs, int outputs, std::initializer_list<int> values)
{
    cLUT t(2, inputs, outputs, false);
    for (std::size_t i = 0; i < t.grid.size(); ++i)
        t.grid[i] = std::uint16_t(values.begin()[i % std::size_t(outputs)]);
    t.Update();
    return t;
}

// A six-ink device that prints grey only: every ink carries L (16-bit code),
// and the colour read back has the mean of the six inks as L. A round trip
// through all six inks keeps L; one that loses inks comes back darker.
cProfile::ptr_t SixInkGreyDevice()
{
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = SigOf("prtr");
    p->colorSpace = SigOf("6CLR");
    p->pcs = SigOf("Lab ");

    cLUT toLab(2, 6, 3, false);
    toLab.SampleGrid(
        [](const std::uint16_t in[], std::uint16_t out[], void*) -> int {
            double sum = 0;
            for (int k = 0; k < 6; ++k)
                sum += in[k];
            out[0] = std::uint16_t(std::lround(sum / 6.0));
            out[1] = out[2] = 0x8000;
            return 1;
        },
        nullptr, 0);
    cLUT toDevice(2, 3, 6, false);
    toDevice.SampleGrid(
        [](const std::uint16_t in[], std::uint16_t out[], void*) -> int {
            for (int k = 0; k < 6; ++k)
                out[k] = in[0];
            return 1;
        },
        nullptr, 0);
    EXPECT_TRUE(p->SetTag(SigOf("A2B0"), toLab));
    EXPECT_TRUE(p->SetTag(SigOf("B2A0"), toDevice));
    EXPECT_TRUE(p->SetTag(SigOf("wtpt"), D50XYZ));
    return p;
}

// The press profile without its PCS-to-device tables: it cannot take
// colours, so no preview can be computed from it.
cProfile::ptr_t InputOnlyCMYK()
{
    cProfile::ptr_t p(new cProfile(*CMYK()));
    for (const char* sig : {"B2A0", "B2A1", "B2A2", "gamt"})
        p->RemoveTag((std::uint32_t(std::uint8_t(sig[0])) << 24) | (std::uint32_t(std::uint8_t(sig[1])) << 16)
                     | (std::uint32_t(std::uint8_t(sig[2])) << 8) | std::uint8_t(sig[3]));
    return p;
}

int MaxDiff(const Pixel& a, const Pixel& b, int channels)
{
    int d = 0;
    for (int c = 0; c < channels; ++c)
        d = std::max(d, std::abs(int(a[std::size_t(c)]) - int(b[std::size_t(c)])));
    return d;
}

} // namespace

TEST(GamutMeasure, ThresholdCases)
{
    struct Case {
        float d1, d2, t;
        int expected;
    } cases[] = {
        {0.5f, 3.0f, 1.0f, 0},   // kept by the device
        {4.0f, 0.5f, 1.0f, 3},   // moved once, then stable: out by the first move
        {12.0f, 2.0f, 1.0f, 5},  // ratio 6
        {1.5f, 1.2f, 1.0f, 0},   // ratio 1.25, rounds to 0
        {0.5f, 1.0f, 1.0f, 0},   // d2 equal to the threshold: ratio 0.5
        {20.0f, 0.0f, 5.0f, 15}, // second move below the threshold
        {7.0f, 0.0000001f, 5.0f, 2},
        {9.0f, 6.0f, 5.0f, 0}, // ratio 1.5
        {60.0f, 6.0f, 5.0f, 5},
        {3.0f, 1e6f, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamutMeasure(c.d1, c.d2, c.t), c.expected) << c.d1 << " " << c.d2 << " " << c.t;
}

// One in-gamut and one out-of-gamut colour per case: sRGB's saturated green
// and blue cannot be printed on the press; greys and a skin tone can.
TEST(GamutCheck, MarksColoursThePressCannotPrint)
{
    struct Case {
        const char* name;
        std::function<cProfile::ptr_t()> out;
        CMMFormat outFormat;
        int flags;
    };
    const Case cases[] = {
        {"sRGB -> sRGB, precalculated", SRGB, Formats::RGB16, 0},
        {"sRGB -> sRGB, per pixel", SRGB, Formats::RGB16, XFormFlag_NoPrecalc},
        {"sRGB -> CMYK, precalculated", CMYK, Formats::CMYK16, 0},
        {"sRGB -> CMYK, per pixel", CMYK, Formats::CMYK16, XFormFlag_NoPrecalc},
        {"sRGB -> wide RGB, high resolution", AdobeLikeRGB, Formats::RGB16, XFormFlag_HighResPrecalc},
    };
    const std::vector<Pixel> inside = {Px({0x8000, 0x8000, 0x8000}), Px({0x3000, 0x3000, 0x3000}),
                                       Px({0xC000, 0x9000, 0x7000})};
    const std::vector<Pixel> outside = {Px({0, 0xFFFF, 0}), Px({0, 0, 0xFFFF})};
    const cProfile::ptr_t srgb = SRGB(), press = CMYK();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t out = c.out();
        const int n = FormatChannels(c.outFormat);
        const Engine checked(srgb, Formats::RGB16, out, c.outFormat, Intent_RelativeColorimetric,
                             c.flags | XFormFlag_GamutCheck, press, Intent_RelativeColorimetric);
        const Engine plain(srgb, Formats::RGB16, out, c.outFormat, Intent_RelativeColorimetric, c.flags);
        ASSERT_TRUE(checked.valid() && plain.valid());
        for (const Pixel& p : outside)
            EXPECT_TRUE(IsAlarm(checked.Run(p), n)) << p[0] << " " << p[1] << " " << p[2];
        for (const Pixel& p : inside) {
            const Pixel o = checked.Run(p);
            EXPECT_FALSE(IsAlarm(o, n)) << p[0] << " " << p[1] << " " << p[2];
            // Apart from the check, the transform is the plain one, up to the
            // rounding of its other road: the two sides are not joined into
            // one stage when a proofing profile is present, and per pixel the
            // colours pass the Lab proofing PCS.
            EXPECT_LE(MaxDiff(o, plain.Run(p), n), (c.flags & XFormFlag_NoPrecalc) ? 64 : 8);
        }
    }
}

TEST(GamutCheck, DeviceTableIsIndexedByTheInputValues)
{
    struct Case {
        const char* name;
        std::function<cProfile::ptr_t()> in, proof;
        CMMFormat inFormat;
        int inputs, points;
    };
    const Case cases[] = {
        {"RGB on press", SRGB, CMYK, Formats::RGB16, 3, 49},
        {"gray on press", [] { return Gray(2.2f); }, CMYK, Formats::Gray16, 1, 49},
        {"press on RGB", CMYK, SRGB, Formats::CMYK16, 4, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t srgb = SRGB();
        const Engine e(c.in(), c.inFormat, srgb, Formats::RGB16, Intent_Perceptual, XFormFlag_GamutCheck, c.proof(),
                       Intent_RelativeColorimetric);
        ASSERT_TRUE(e.valid());
        const cLUT& t = e.xform->DeviceGamutCheck;
        EXPECT_EQ(t.inputs, c.inputs);
        EXPECT_EQ(t.outputs, 1);
        EXPECT_EQ(t.gridParams.gridPoints, c.points);
    }
}

// The precalculated check (on device values) and the per-pixel one (on Lab)
// measure the same thing; away from the gamut border they agree.
TEST(GamutCheck, DeviceAndPcsVariantsAgree)
{
    const cProfile::ptr_t srgb = SRGB(), press = CMYK();
    const Engine device(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric, XFormFlag_GamutCheck,
                        press, Intent_RelativeColorimetric);
    const Engine pcs(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric,
                     XFormFlag_GamutCheck | XFormFlag_NoPrecalc, press, Intent_RelativeColorimetric);
    ASSERT_TRUE(device.valid() && pcs.valid());
    int agree = 0, total = 0, alarms = 0;
    for (const Pixel& p : GridInputs(3, 13)) {
        const bool a = IsAlarm(device.Run(p), 3);
        const bool b = IsAlarm(pcs.Run(p), 3);
        agree += a == b;
        alarms += b;
        ++total;
    }
    std::printf("gamut check: %d of %d agree, %d out of gamut\n", agree, total, alarms);
    EXPECT_GT(alarms, total / 10);
    EXPECT_LT(alarms, total * 9 / 10);
    EXPECT_GE(agree * 100, total * 95);
}

TEST(SoftProofing, ShowsColoursAsThePressPrintsThem)
{
    const cProfile::ptr_t srgb = SRGB(), press = CMYK();
    for (const int flags : {0, int(XFormFlag_NoPrecalc)}) {
        SCOPED_TRACE(flags);
        const Engine proof(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric,
                           flags | XFormFlag_SoftProofing, press, Intent_RelativeColorimetric);
        const Engine plain(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric, flags);
        ASSERT_TRUE(proof.valid() && plain.valid());
        ASSERT_TRUE(proof.xform->Preview.HasEvaluator() || !(flags & XFormFlag_NoPrecalc));
        // A colour the press prints stays nearly as it is.
        for (const Pixel& p : {Px({0x8000, 0x8000, 0x8000}), Px({0xC000, 0x9000, 0x7000})})
            EXPECT_LE(MaxDiff(proof.Run(p), plain.Run(p), 3), 1300) << p[0];
        // Saturated green is shown duller: red and blue rise, green falls.
        const Pixel g = proof.Run(Px({0, 0xFFFF, 0}));
        EXPECT_GT(g[0] + g[2], 0x3000);
        EXPECT_LT(g[1], 0xF800);
        // Paper white: the proof shows the press's paper relative to D50 white.
        const Pixel w = proof.Run(Px({0xFFFF, 0xFFFF, 0xFFFF}));
        EXPECT_GT(std::min({w[0], w[1], w[2]}), 0xF000);
    }
}

// lcms2 proofs the same profile bytes; both engines must show out-of-gamut
// colours alike (within what different grids and rounding allow).
TEST(SoftProofing, AgreesWithIndependentProofing)
{
    const cProfile::ptr_t srgb = SRGB(), press = CMYK();
    const Engine ours(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric, XFormFlag_SoftProofing,
                      press, Intent_RelativeColorimetric);
    ASSERT_TRUE(ours.valid());
    const IccTest::LcmsProfile a = IccTest::LcmsOpen(srgb->ToByteArray());
    const IccTest::LcmsProfile p = IccTest::LcmsOpen(press->ToByteArray());
    ASSERT_TRUE(a && p);
    cmsHTRANSFORM theirs = cmsCreateProofingTransform(a.get(), TYPE_RGB_16, a.get(), TYPE_RGB_16, p.get(),
                                                      INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC,
                                                      cmsFLAGS_SOFTPROOFING);
    ASSERT_TRUE(theirs);
    double sum = 0;
    int worst = 0, count = 0;
    for (const Pixel& in : GridInputs(3, 9)) {
        const Pixel o = ours.Run(in);
        cmsUInt16Number t[3];
        cmsDoTransform(theirs, in.data(), t, 1);
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(o[std::size_t(c)]) - int(t[c]));
            worst = std::max(worst, d);
            sum += d;
            ++count;
        }
    }
    cmsDeleteTransform(theirs);
    std::printf("soft proof against lcms2: max %d mean %.1f\n", worst, sum / count);
    EXPECT_LE(sum / count, 100.0);
    EXPECT_LE(worst, 2000);
}

TEST(SoftProofing, PreviewCarriesEveryInkOfTheProofingDevice)
{
    // Six inks: all of them must travel from the Lab-to-device half to the
    // device-to-Lab half, or greys come back darker.
    const cProfile::ptr_t srgb = SRGB(), six = SixInkGreyDevice(), lab = Lab();
    cLUT preview;
    BuildPreview(preview, six.get(), Intent_RelativeColorimetric, lab.get());
    ASSERT_TRUE(preview.HasEvaluator());
    for (const int L : {0x2000, 0x8000, 0xE000}) {
        const Pixel in = Px({L, 0x8000, 0x8000});
        Pixel out{};
        preview.Eval16(in.data(), out.data());
        EXPECT_NEAR(out[0], L, 40) << L;
        EXPECT_NEAR(out[1], 0x8000, 40);
    }
    const Engine proof(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric, XFormFlag_SoftProofing,
                       six, Intent_RelativeColorimetric);
    ASSERT_TRUE(proof.valid());
    const Pixel grey = proof.Run(Px({0x8000, 0x8000, 0x8000}));
    EXPECT_LE(MaxDiff(grey, Px({0x8000, 0x8000, 0x8000}), 3), 300);
    // The device has no colour: red is shown as a grey.
    const Pixel red = proof.Run(Px({0xFFFF, 0, 0}));
    EXPECT_LE(MaxDiff(red, Px({red[0], red[0], red[0]}), 3), 300);
}

TEST(SoftProofing, AbsolutePreviewIsTheRelativeOne)
{
    // The preview shows the press relative to its paper; an absolute
    // proofing intent acts after it, in the proofing link.
    const cProfile::ptr_t press = CMYK(), lab = Lab();
    cLUT absolute, relative, perceptual;
    BuildPreview(absolute, press.get(), Intent_AbsoluteColorimetric, lab.get());
    BuildPreview(relative, press.get(), Intent_RelativeColorimetric, lab.get());
    BuildPreview(perceptual, press.get(), Intent_Perceptual, lab.get());
    ASSERT_TRUE(absolute.HasEvaluator() && relative.HasEvaluator());
    EXPECT_EQ(absolute.gridParams.gridPoints, 33);
    EXPECT_EQ(absolute.grid, relative.grid);
    EXPECT_NE(perceptual.grid, relative.grid);
}

TEST(SoftProofing, PreviewTagServesAProfileThatCannotTakeColours)
{
    // Every colour previews as the same mid grey.
    cProfile::ptr_t proofing = InputOnlyCMYK();
    ASSERT_TRUE(proofing->SetTag(SigOf("pre1"), ConstantTable(3, 3, {0x8000, 0x8000, 0x8000})));
    const cProfile::ptr_t srgb = SRGB();
    IccTest::MessageCapture messages; // the press cannot be an output
    const Engine proof(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_Perceptual, XFormFlag_SoftProofing,
                       proofing, Intent_RelativeColorimetric);
    ASSERT_TRUE(proof.valid());
    EXPECT_FALSE(messages.contains("previewing capabilities"));
    const Pixel a = proof.Run(Px({0xFFFF, 0, 0}));
    const Pixel b = proof.Run(Px({0, 0x4000, 0xFFFF}));
    EXPECT_LE(MaxDiff(a, b, 3), 2);
    EXPECT_LE(MaxDiff(a, Px({a[0], a[0], a[0]}), 3), 200);
    EXPECT_NEAR(a[0], 0x7800, 0x1000); // L = 50 in sRGB
}

TEST(SoftProofing, ProfileWithoutPreviewIsDroppedWithAMessage)
{
    const cProfile::ptr_t srgb = SRGB(), press = CMYK(), proofing = InputOnlyCMYK();
    for (const int flags : {0, int(XFormFlag_NoPrecalc)}) {
        SCOPED_TRACE(flags);
        // Perceptual with a relative proofing intent: the output table must
        // be the perceptual one again once the proofing profile is dropped.
        IccTest::MessageCapture messages;
        const Engine proof(srgb, Formats::RGB16, press, Formats::CMYK16, Intent_Perceptual,
                           flags | XFormFlag_SoftProofing, proofing, Intent_RelativeColorimetric);
        EXPECT_TRUE(messages.contains("Sorry, the proof profile has not previewing capabilities"));
        const Engine plain(srgb, Formats::RGB16, press, Formats::CMYK16, Intent_Perceptual, flags);
        ASSERT_TRUE(proof.valid() && plain.valid());
        EXPECT_FALSE(proof.xform->Preview.HasEvaluator());
        for (const Pixel& p : GridInputs(3, 5))
            ASSERT_EQ(proof.Run(p), plain.Run(p));
    }
}

TEST(GamutCheck, ProfileWithoutGamutCapabilityOnlyLogs)
{
    const cProfile::ptr_t srgb = SRGB(), proofing = InputOnlyCMYK();
    IccTest::MessageCapture messages;
    const Engine e(srgb, Formats::RGB16, srgb, Formats::RGB16, Intent_RelativeColorimetric,
                   XFormFlag_GamutCheck | XFormFlag_NoPrecalc, proofing, Intent_RelativeColorimetric);
    EXPECT_TRUE(messages.contains("Sorry, the proof profile has not gamut checking capabilities"));
    ASSERT_TRUE(e.valid());
    EXPECT_FALSE(IsAlarm(e.Run(Px({0, 0xFFFF, 0})), 3));
}

TEST(SoftProofing, OutputTableFollowsTheProofingIntent)
{
    // An output profile whose perceptual table prints everything as 50 % black.
    cProfile::ptr_t out(new cProfile(*CMYK()));
    ASSERT_TRUE(out->SetTag(SigOf("B2A0"), ConstantTable(3, 4, {0, 0, 0, 0x8000})));
    const cProfile::ptr_t srgb = SRGB();
    const Pixel green = Px({0x2000, 0xC000, 0x2000});

    const Engine plain(srgb, Formats::RGB16, out, Formats::CMYK16, Intent_Perceptual, 0);
    ASSERT_TRUE(plain.valid());
    EXPECT_EQ(plain.Run(green), Px({0, 0, 0, 0x8000}));

    // Proofing with relative colorimetric intent takes 'B2A1' even though the
    // transform's intent is perceptual.
    const Engine proof(srgb, Formats::RGB16, out, Formats::CMYK16, Intent_Perceptual, XFormFlag_SoftProofing, srgb,
                       Intent_RelativeColorimetric);
    ASSERT_TRUE(proof.valid());
    const Pixel o = proof.Run(green);
    EXPECT_GT(o[0], 0x4000); // real cyan for a green
}
