// Colour transforms checked against lcms2, the independent reference: the
// same profile bytes go to both engines, the same pixels through both, and
// the two results are compared as CIE76 dE after converting both to Lab with
// lcms2. One line per case is printed ("dE case ... max ... mean ...").
//
// Both sides run unprecalculated (our XFormFlag_NoPrecalc, lcms2's
// cmsFLAGS_NOOPTIMIZE), so the figures measure the stages, links and
// formatters themselves. Bounds are justified where they are declared.

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

enum Kind { Gray, Rgb, Cmyk, Lab };
enum Depth { D8, D16, DF };
const char* const kDepthName[3] = {"8", "16", "float"};
const char* const kIntentName[4] = {"perc", "rel", "sat", "abs"};

int ChannelsOf(Kind k)
{
    return k == Gray ? 1 : k == Cmyk ? 4 : 3;
}

struct Side {
    std::string name;
    Kind kind;
    cProfile::ptr_t ours;
    LcmsProfile lcms;
};

// Encodings used on both sides. Lab has no 8-bit form that both engines
// share, so the 8-bit cases carry Lab in 16 bits (the device side is 8-bit).
CMMFormat OurFormat(Kind k, Depth d)
{
    if (k == Lab)
        return d == DF ? Formats::LabF : Formats::Lab16;
    const int space = k == Gray ? CMMSpace_Gray : k == Rgb ? CMMSpace_RGB : CMMSpace_CMYK;
    const int type = d == D8 ? CMMSample_UInt8 : d == D16 ? CMMSample_UInt16 : CMMSample_Float;
    return MakeCMMFormat(space, ChannelsOf(k), 0, type);
}

cmsUInt32Number LcmsFormat(Kind k, Depth d)
{
    switch (k) {
    case Gray:
        return d == D8 ? TYPE_GRAY_8 : d == D16 ? TYPE_GRAY_16 : TYPE_GRAY_FLT;
    case Rgb:
        return d == D8 ? TYPE_RGB_8 : d == D16 ? TYPE_RGB_16 : TYPE_RGB_FLT;
    case Cmyk:
        return d == D8 ? TYPE_CMYK_8 : d == D16 ? TYPE_CMYK_16 : TYPE_CMYK_FLT;
    case Lab:
        return d == DF ? TYPE_Lab_FLT : TYPE_Lab_16;
    }
    return 0;
}

Depth EffectiveDepth(Kind k, Depth d)
{
    return k == Lab && d == D8 ? D16 : d;
}

int SampleBytes(Kind k, Depth d)
{
    const Depth e = EffectiveDepth(k, d);
    return e == D8 ? 1 : e == D16 ? 2 : 4;
}

std::vector<std::vector<double>>& LabGrid()
{
    static std::vector<std::vector<double>> grid;
    return grid;
}

// Input colours as unit values: device 0..1, Lab as L, a, b.
std::vector<std::vector<double>> InputGrid(Kind k)
{
    std::vector<std::vector<double>> grid;
    if (k == Gray) {
        for (int i = 0; i <= 32; ++i)
            grid.push_back({i / 32.0});
    } else if (k == Rgb) {
        for (int r = 0; r < 9; ++r)
            for (int g = 0; g < 9; ++g)
                for (int b = 0; b < 9; ++b)
                    grid.push_back({r / 8.0, g / 8.0, b / 8.0});
    } else if (k == Cmyk) {
        for (int c = 0; c < 6; ++c)
            for (int m = 0; m < 6; ++m)
                for (int y = 0; y < 6; ++y)
                    for (int kk = 0; kk < 6; ++kk)
                        grid.push_back({c / 5.0, m / 5.0, y / 5.0, kk / 5.0});
    } else {
        // Real colours: the Lab values of a 9^3 grid of the Adobe-like RGB
        // space (filled once by the fixture). Arbitrary Lab triples include
        // imaginary colours (negative XYZ) that the 16-bit XYZ encoding of
        // the PCS (u1.15) cannot carry: we clip them before the output side,
        // lcms2's float pipeline does not, and that is no accuracy figure.
        grid = LabGrid();
    }
    return grid;
}

// Packs one colour into `out`; `lcms` selects lcms2's encodings where they
// differ from ours: float CMYK 0..100 (ours 0..1) and 16-bit Lab in the
// version-4 encoding (ours is version 2; lcms2's version-2 16-bit Lab type
// did not read back as version 2 in our checks, so it is not used).
void Encode(Kind k, Depth d, const std::vector<double>& v, std::uint8_t* out, bool lcms)
{
    const Depth e = EffectiveDepth(k, d);
    for (std::size_t i = 0; i < v.size(); ++i) {
        double x = v[i];
        if (k == Lab && e == D16) {
            const double w = lcms ? (i == 0 ? x * 655.35 : (x + 128.0) * 257.0)
                                  : (i == 0 ? x * 652.8 : (x + 128.0) * 256.0);
            const std::uint16_t u = std::uint16_t(std::lround(std::clamp(w, 0.0, 65535.0)));
            std::memcpy(out + 2 * i, &u, 2);
        } else if (e == D8) {
            out[i] = std::uint8_t(std::lround(x * 255.0));
        } else if (e == D16) {
            const std::uint16_t u = std::uint16_t(std::lround(x * 65535.0));
            std::memcpy(out + 2 * i, &u, 2);
        } else {
            if (k == Cmyk && lcms)
                x *= 100.0;
            const float f = float(x);
            std::memcpy(out + 4 * i, &f, 4);
        }
    }
}

std::vector<double> Decode(Kind k, Depth d, const std::uint8_t* in, bool lcms)
{
    const Depth e = EffectiveDepth(k, d);
    std::vector<double> v(std::size_t(ChannelsOf(k)));
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (k == Lab && e == D16) {
            std::uint16_t u;
            std::memcpy(&u, in + 2 * i, 2);
            if (lcms)
                v[i] = i == 0 ? u / 655.35 : u / 257.0 - 128.0;
            else
                v[i] = i == 0 ? u / 652.8 : u / 256.0 - 128.0;
        } else if (e == D8) {
            v[i] = in[i] / 255.0;
        } else if (e == D16) {
            std::uint16_t u;
            std::memcpy(&u, in + 2 * i, 2);
            v[i] = u / 65535.0;
        } else {
            float f;
            std::memcpy(&f, in + 4 * i, 4);
            v[i] = f;
            if (k == Cmyk && lcms)
                v[i] /= 100.0;
            if (k != Lab) // lcms2's float path is unbounded; our formatters clip
                v[i] = std::clamp(v[i], 0.0, 1.0);
        }
    }
    return v;
}

struct Stats {
    double max = 0;
    double mean = 0;
    bool ok = false;
};

class TransformsVsLcms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sides_ = new std::vector<Side>();
        auto add = [](const char* name, Kind kind, cProfile::ptr_t ours, const QByteArray& lcmsBytes) {
            Side s{name, kind, ours, LcmsOpen(lcmsBytes)};
            ASSERT_TRUE(s.ours) << name;
            ASSERT_TRUE(s.lcms) << name;
            sides_->push_back(std::move(s));
        };

        cProfile::ptr_t srgb = CreateSRGBProfile();
        add("sRGB", Rgb, srgb, srgb->ToByteArray());

        // A wide-gamut matrix profile made by lcms2: gamma 2.2, D65.
        const QByteArray wideBytes = LcmsWideGamutRGB();
        add("Adobe", Rgb, ReadValid(wideBytes), wideBytes);

        const QByteArray gray = LcmsGray22();
        add("Gray22", Gray, ReadValid(gray), gray);

        // The Lab identity: ours is built in; lcms2 has its own (version 2,
        // D50), the same mapping.
        add("Lab", Lab, LabD50(), LcmsLab2());

        cProfile::ptr_t cmyk = CreateCMYKProfile();
        ASSERT_TRUE(cmyk);
        const QByteArray cmykBytes = ResourceCmyk();
        ASSERT_FALSE(cmykBytes.isEmpty());
        add("CMYK", Cmyk, cmyk, cmykBytes);

        lab4_ = new LcmsProfile(cmsCreateLab4Profile(nullptr));

        LcmsTransform toLab(cmsCreateTransform(SideNamed("Adobe").lcms.get(), TYPE_RGB_DBL, lab4_->get(),
                                               TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        ASSERT_TRUE(toLab);
        LabGrid().clear();
        for (const auto& rgb : InputGrid(Rgb)) {
            cmsCIELab lab;
            cmsDoTransform(toLab.get(), rgb.data(), &lab, 1);
            LabGrid().push_back({lab.L, lab.a, lab.b});
        }
    }

    static void TearDownTestSuite()
    {
        delete sides_;
        sides_ = nullptr;
        delete lab4_;
        lab4_ = nullptr;
    }

    static const Side& SideNamed(const std::string& n)
    {
        for (const Side& s : *sides_)
            if (s.name == n)
                return s;
        ADD_FAILURE() << "no side " << n;
        return sides_->front();
    }

    // Device values (0..1) of the output side to Lab through lcms2, so both
    // engines' results are judged the same way.
    static std::vector<double> ToLab(const Side& out, const std::vector<double>& v)
    {
        if (out.kind == Lab)
            return v;
        const cmsUInt32Number fmt = out.kind == Gray ? TYPE_GRAY_DBL : out.kind == Rgb ? TYPE_RGB_DBL : TYPE_CMYK_DBL;
        LcmsTransform& t = measure_[&out];
        if (!t)
            t.reset(cmsCreateTransform(out.lcms.get(), fmt, lab4_->get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        double in[4];
        for (std::size_t i = 0; i < v.size(); ++i)
            in[i] = out.kind == Cmyk ? v[i] * 100.0 : v[i];
        cmsCIELab lab;
        cmsDoTransform(t.get(), in, &lab, 1);
        return {lab.L, lab.a, lab.b};
    }

    static Stats Compare(const Side& in, const Side& out, int intent, bool bpc, Depth depth)
    {
        Stats st;
        const CMMFormat fin = OurFormat(in.kind, depth);
        const CMMFormat fout = OurFormat(out.kind, depth);
        sXFormOptions options;
        options.Flags = XFormFlag_NoPrecalc | (bpc ? XFormFlag_BlackPointCompensation : 0);
        cXForm::ptr_t ours(new cXForm());
        CreateTransform(*ours, in.ours.get(), fin, out.ours.get(), fout, intent, options);
        EXPECT_TRUE(ours->IsValid());
        if (!ours->IsValid())
            return st;

        cmsSetAdaptationState(intent == INTENT_ABSOLUTE_COLORIMETRIC ? 0.0 : 1.0);
        LcmsTransform ref(cmsCreateTransform(in.lcms.get(), LcmsFormat(in.kind, depth), out.lcms.get(),
                                             LcmsFormat(out.kind, depth), cmsUInt32Number(intent),
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE
                                                 | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0)));
        cmsSetAdaptationState(1.0);
        EXPECT_TRUE(ref);
        if (!ref)
            return st;

        const auto grid = InputGrid(in.kind);
        const int n = int(grid.size());
        const int inBytes = SampleBytes(in.kind, depth) * ChannelsOf(in.kind);
        const int outBytes = SampleBytes(out.kind, depth) * ChannelsOf(out.kind);
        std::vector<std::uint8_t> srcOurs(std::size_t(n * inBytes)), srcLcms(srcOurs.size());
        for (int i = 0; i < n; ++i) {
            Encode(in.kind, depth, grid[std::size_t(i)], srcOurs.data() + i * inBytes, false);
            Encode(in.kind, depth, grid[std::size_t(i)], srcLcms.data() + i * inBytes, true);
        }
        std::vector<std::uint8_t> dstOurs(std::size_t(n * outBytes)), dstLcms(dstOurs.size());
        cInternalProcessing(ours).Convert(srcOurs.data(), dstOurs.data(), n);
        cmsDoTransform(ref.get(), srcLcms.data(), dstLcms.data(), cmsUInt32Number(n));

        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const auto a = ToLab(out, Decode(out.kind, depth, dstOurs.data() + i * outBytes, false));
            const auto b = ToLab(out, Decode(out.kind, depth, dstLcms.data() + i * outBytes, true));
            const double de = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])
                                        + (a[2] - b[2]) * (a[2] - b[2]));
            st.max = std::max(st.max, de);
            sum += de;
        }
        st.mean = sum / n;
        st.ok = true;
        return st;
    }

    static std::vector<Side>* sides_;
    static LcmsProfile* lab4_;
    static std::map<const Side*, LcmsTransform> measure_;
};

std::vector<Side>* TransformsVsLcms::sides_ = nullptr;
LcmsProfile* TransformsVsLcms::lab4_ = nullptr;
std::map<const Side*, LcmsTransform> TransformsVsLcms::measure_;

struct Pair {
    const char* in;
    const char* out;
};

// Bounds (CIE76 dE, measured maxima in brackets at the time of writing):
// - 16-bit and float without compensation: max 0.5 [0.33], mean 0.15 [0.08].
//   Both engines read the same tables and curves; what remains is our
//   16-bit fixed-point evaluation (u1.15 XYZ and version-2 Lab between the
//   stages, 16-bit tables) against lcms2's float pipeline. Absolute
//   colorimetry adds the different media-white handling of display
//   profiles (largest here).
// - 8-bit: max 2.0 [1.47], mean 0.15 [0.10]. The outputs are rounded to
//   8 bits, so a colour whose two results straddle a rounding boundary
//   differs by one code, up to about 1.5 dE in dark saturated blues.
// - Black-point compensation involving the CMYK profile: max 6.5 [5.59],
//   mean 0.4 [0.35]. lcms2 finds the destination black with its own search
//   (cmsDetectDestinationBlackPoint), which differs from ours for the press
//   profile (see the black-point test), and colours darker than the input
//   black fall below zero XYZ after the compensation: the 16-bit XYZ link
//   clips each component at 0 where lcms2's float pipeline carries them on,
//   which shows as a/b differences at L* below 3.
// Every other compensation case keeps the bounds without compensation.
struct Bound {
    double max16;
    double max8;
    double mean;
};
constexpr Bound kPlain{0.5, 2.0, 0.15};
constexpr Bound kCompensatedCmyk{6.5, 6.5, 0.4};

TEST_F(TransformsVsLcms, AllPairsIntentsCompensationAndDepths)
{
    const Pair pairs[] = {
        {"sRGB", "Adobe"}, {"Adobe", "sRGB"}, {"sRGB", "CMYK"}, {"CMYK", "sRGB"}, {"CMYK", "Adobe"},
        {"Gray22", "sRGB"}, {"sRGB", "Gray22"}, {"Lab", "sRGB"}, {"sRGB", "Lab"}, {"CMYK", "Lab"},
        {"Lab", "CMYK"}, {"CMYK", "CMYK"}, {"Gray22", "CMYK"},
    };
    int cases = 0;
    for (const Pair& p : pairs) {
        const Side& in = SideNamed(p.in);
        const Side& out = SideNamed(p.out);
        for (int intent = 0; intent < 4; ++intent)
            for (int bpc = 0; bpc < 2; ++bpc)
                for (Depth d : {D8, D16, DF}) {
                    const Stats st = Compare(in, out, intent, bpc != 0, d);
                    std::printf("dE case %-6s -> %-6s %-4s bpc=%d %-5s max %7.4f mean %7.4f\n", p.in, p.out,
                                kIntentName[intent], bpc, kDepthName[d], st.max, st.mean);
                    ASSERT_TRUE(st.ok);
                    const bool cmyk = in.kind == Cmyk || out.kind == Cmyk;
                    const Bound& b = bpc && cmyk ? kCompensatedCmyk : kPlain;
                    const std::string what = std::string(p.in) + " -> " + p.out + " intent " + kIntentName[intent]
                                             + " bpc " + std::to_string(bpc) + " depth " + kDepthName[d];
                    EXPECT_LE(st.max, d == D8 ? b.max8 : b.max16) << what;
                    EXPECT_LE(st.mean, b.mean) << what;
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 13 * 4 * 2 * 3);
}

} // namespace

// ---- creation rules ------------------------------------------------------------------

namespace {

sXFormOptions Opt(int flags)
{
    sXFormOptions o;
    o.Flags = flags;
    return o;
}

// Runs one 16-bit pixel (up to four channels each way).
std::vector<std::uint16_t> Convert16(const cXForm& x, std::vector<std::uint16_t> in, int outChannels)
{
    cXForm copy(x);
    copy.InputFormat = MakeCMMFormat(0, int(in.size()), 0, CMMSample_UInt16);
    copy.OutputFormat = MakeCMMFormat(0, outChannels, 0, CMMSample_UInt16);
    std::vector<std::uint16_t> out(std::size_t(outChannels), 0x5555);
    cInternalProcessing(copy).Convert(in.data(), out.data(), 1);
    return out;
}

TEST(CreateTransform, FormatSpaceMustMatchTheProfile)
{
    const cProfile::ptr_t cmyk = CreateCMYKProfile();
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    MessageCapture capture;
    cXForm x;
    CreateTransform(x, cmyk.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Input profile is operating on wrong colorspace"));
    CreateTransform(x, cmyk.get(), MakeCMMFormat(0, 4, 0, CMMSample_UInt16), srgb.get(), Formats::RGB16, 1,
                    Opt(XFormFlag_NoPrecalc));
    EXPECT_TRUE(x.IsValid());

    capture.clear();
    CreateTransform(x, srgb.get(), Formats::RGB16, cmyk.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Output profile is operating on wrong colorspace"));
}

TEST(CreateTransform, NamedColourProfilesAreRefused)
{
    cProfile::ptr_t named = CreateSRGBProfile();
    named->deviceClass = SigOf("nmcl");
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    MessageCapture capture;
    cXForm x;
    CreateTransform(x, named.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 0, Opt(0));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Named color not supported"));
    CreateTransform(x, srgb.get(), Formats::RGB16, named.get(), Formats::RGB16, 0, Opt(0));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Named color profiles are not supported as output"));
}

TEST(CreateTransformDeathTest, CallerErrorsEndTheProcess)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    cXForm x;
    EXPECT_DEATH(CreateTransform(x, srgb.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 4, Opt(0)),
                 "intent mismatch");
    sXFormOptions o;
    o.ProofingIntent = 4;
    EXPECT_DEATH(CreateTransform(x, srgb.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 0, o), "intent mismatch");
    EXPECT_DEATH(CreateTransform(x, nullptr, Formats::RGB16, srgb.get(), Formats::RGB16, 0, Opt(0)),
                 "Input profile cannot be nullptr");
    EXPECT_DEATH(CreateTransform(x, srgb.get(), Formats::RGB16, nullptr, Formats::RGB16, 0, Opt(0)),
                 "Output profile cannot be null");
}

TEST(CreateTransform, TwoMatrixProfilesJoinIntoOneStage)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t wide = ReadValid(LcmsWideGamutRGB());
    cXForm x;
    CreateTransform(x, srgb.get(), Formats::RGB16, wide.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_TRUE(x.Eval == &cXForm::EvalJoinedShaper);
    EXPECT_EQ(x.InputPcs, Pcs_XYZ);
    EXPECT_EQ(x.OutputPcs, Pcs_XYZ);
    // Compensation, absolute colorimetry: the staged road through the PCS.
    CreateTransform(x, srgb.get(), Formats::RGB16, wide.get(), Formats::RGB16, 1,
                    Opt(XFormFlag_NoPrecalc | XFormFlag_BlackPointCompensation));
    EXPECT_TRUE(x.Eval == &cXForm::EvalDirect);
    CreateTransform(x, srgb.get(), Formats::RGB16, wide.get(), Formats::RGB16, 3, Opt(XFormFlag_NoPrecalc));
    EXPECT_TRUE(x.Eval == &cXForm::EvalDirect);

    // Without precalculation flags the joined stage is sampled into a grid:
    // white stays white, and the grid agrees with the joined stage.
    cXForm joined;
    CreateTransform(joined, srgb.get(), Formats::RGB16, wide.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    cXForm grid;
    CreateTransform(grid, srgb.get(), Formats::RGB16, wide.get(), Formats::RGB16, 1, Opt(0));
    ASSERT_TRUE(grid.IsValid());
    EXPECT_FALSE(grid.Eval == &cXForm::EvalJoinedShaper);
    EXPECT_EQ(Convert16(grid, {0xFFFF, 0xFFFF, 0xFFFF}, 3), (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));
    const auto a = Convert16(joined, {0x4000, 0x9000, 0xC000}, 3);
    const auto b = Convert16(grid, {0x4000, 0x9000, 0xC000}, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], 200); // 0.3 %: grid of 33 points
}

TEST(CreateTransform, MissingMatrixTagsWithoutTablesFail)
{
    cProfile::ptr_t broken = CreateSRGBProfile();
    broken->RemoveTag(SigOf("bXYZ"));
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = CreateCMYKProfile();
    MessageCapture capture;
    cXForm x;
    CreateTransform(x, broken.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Unable to smelt shaper-matrix, required tags missing"));
    capture.clear();
    CreateTransform(x, broken.get(), Formats::RGB16, cmyk.get(), Formats::CMYK16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Profile is unsuitable for input"));
    capture.clear();
    CreateTransform(x, cmyk.get(), Formats::CMYK16, broken.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Profile is unsuitable for output"));
    // A table-only profile asked to ignore its tables has nothing left.
    capture.clear();
    CreateTransform(x, cmyk.get(), Formats::CMYK16, srgb.get(), Formats::RGB16, 1,
                    Opt(XFormFlag_NoPrecalc | XFormFlag_IgnoreInputLut));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Profile is unsuitable for input"));
}

TEST(CreateTransform, TableTagFallsBackToIntentZero)
{
    // The test press profile has 'A2B0' and 'B2A0' only.
    const cProfile::ptr_t press = ReadValid(LcmsCmykLut(2.1));
    ASSERT_FALSE(press->HasTag(SigOf("A2B1")));
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    cXForm x;
    CreateTransform(x, press.get(), Formats::CMYK16, srgb.get(), Formats::RGB16, 1, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(x.InputStage == &cXForm::StageInputLut);
    EXPECT_EQ(x.InputLut.inputs, 4);
    EXPECT_EQ(x.InputPcs, Pcs_Lab);
    CreateTransform(x, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 2, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(x.OutputStage == &cXForm::StageOutputLut);
    EXPECT_EQ(x.OutputLut.outputs, 4);

    // An abstract output profile without 'B2A0' uses its 'A2B0'.
    cProfile::ptr_t abstract = LabD50();
    abstract->RemoveTag(SigOf("B2A0"));
    const cProfile::ptr_t lab = LabD50();
    CreateTransform(x, lab.get(), Formats::Lab16, abstract.get(), Formats::Lab16, 0, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(x.OutputStage == &cXForm::StageOutputLut);
    EXPECT_EQ(Convert16(x, {0x8000, 0x7000, 0x9000}, 3), (std::vector<std::uint16_t>{0x8000, 0x7000, 0x9000}));
}

TEST(CreateTransform, VersionFourPerceptualCompensatesUnlessBlacksAgree)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();  // version 2, black 0
    const cProfile::ptr_t press4 = ReadValid(LcmsCmykLut(4.3)); // perceptual black of version 4
    cXForm plain, perceptual, absolute;
    CreateTransform(plain, srgb.get(), Formats::RGB16, press4.get(), Formats::CMYK16, 1, Opt(XFormFlag_NoPrecalc));
    CreateTransform(perceptual, srgb.get(), Formats::RGB16, press4.get(), Formats::CMYK16, 0,
                    Opt(XFormFlag_NoPrecalc));
    CreateTransform(absolute, srgb.get(), Formats::RGB16, press4.get(), Formats::CMYK16, 3,
                    Opt(XFormFlag_NoPrecalc | XFormFlag_BlackPointCompensation));
    ASSERT_TRUE(plain.IsValid() && perceptual.IsValid() && absolute.IsValid());
    // XYZ to Lab in all three; only the perceptual one carries a compensation.
    ASSERT_TRUE(plain.Link.IsPresent());
    EXPECT_EQ(plain.Link.offset[1], 0);
    EXPECT_EQ(plain.Link.matrix[4], 0x10000);
    EXPECT_NE(perceptual.Link.offset[1], 0);
    EXPECT_EQ(absolute.Link.offset[1], 0);

    // Two version-4 matrix profiles: both blacks are 0, no compensation.
    const cProfile::ptr_t wide = ReadValid(LcmsWideGamutRGB());
    cXForm x;
    {
        MessageCapture capture;
        CreateTransform(x, wide.get(), Formats::RGB16, press4.get(), Formats::CMYK16, 0,
                        Opt(XFormFlag_NoPrecalc | XFormFlag_IgnoreOutputLut));
        EXPECT_FALSE(x.IsValid()); // no matrix tags on the press profile
        EXPECT_TRUE(capture.contains("Profile is unsuitable for output"));
    }
    CreateTransform(x, wide.get(), Formats::RGB16, srgb.get(), Formats::RGB16, 0,
                    Opt(XFormFlag_NoPrecalc | XFormFlag_BlackPointCompensation));
    ASSERT_TRUE(x.IsValid());
    EXPECT_FALSE(x.Link.IsPresent());
}

TEST(CreateTransform, LinkMarkerWritesTheOutputWhite)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t press = CreateCMYKProfile();
    cXForm x;
    CreateTransform(x, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 1, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(x.IsValid());
    const auto grey = Convert16(x, {0x8000, 0x8000, 0x8000}, 4);
    // A link that sends everything beyond the XYZ encoding: every channel
    // clamps to 0xFFFF, the marker of "whiter than white".
    x.Link.evaluator = &sPcsLink::PcsXYZToXYZ;
    for (int i = 0; i < 9; ++i)
        x.Link.matrix[i] = i % 4 == 0 ? 0x100000 : 0; // XYZ x 16
    const auto marked = Convert16(x, {0x8000, 0x8000, 0x8000}, 4);
    EXPECT_EQ(marked, (std::vector<std::uint16_t>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint16_t>(x.OutputWhite, x.OutputWhite + 4), marked);
    EXPECT_NE(grey, marked); // mid grey does carry ink
}

TEST(CreateTransform, PcsGamutCheckGivesTheAlarmColour)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t press = CreateCMYKProfile();
    cXForm x;
    CreateTransform(x, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 1, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(x.IsValid());
    // A check table that flags every colour whose L is above 50.
    cLUT check(2, 3, 1, false);
    check.grid = {0, 0, 0, 0, 0xFF00, 0xFF00, 0xFF00, 0xFF00};
    x.PcsGamutCheck = check;
    EXPECT_EQ(Convert16(x, {0xFFFF, 0xFFFF, 0xFFFF}, 4), (std::vector<std::uint16_t>{0x8FFF, 0x8FFF, 0x8FFF, 0}));
    EXPECT_NE(Convert16(x, {0, 0, 0}, 4)[0], 0x8FFF);
}

TEST(CreateTransform, PrecalculatedWhiteIsExact)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t press = CreateCMYKProfile();
    cXForm x;
    CreateTransform(x, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 1, Opt(0));
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(x.Eval == &cXForm::EvalTetrahedral || x.Eval == &cXForm::EvalCombined);
    EXPECT_EQ(Convert16(x, {0xFFFF, 0xFFFF, 0xFFFF}, 4), (std::vector<std::uint16_t>{0, 0, 0, 0}));

    // The grid agrees with the per-pixel road on a coarse RGB grid.
    cXForm direct;
    CreateTransform(direct, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 1, Opt(XFormFlag_NoPrecalc));
    int worst = 0;
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) {
                const std::vector<std::uint16_t> in{std::uint16_t(r * 16383.75), std::uint16_t(g * 16383.75),
                                                    std::uint16_t(b * 16383.75)};
                const auto p = Convert16(x, in, 4);
                const auto q = Convert16(direct, in, 4);
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, std::abs(int(p[std::size_t(k)]) - int(q[std::size_t(k)])));
            }
    std::printf("figure precalculated vs direct sRGB -> CMYK: largest ink difference %d / 65535\n", worst);
    EXPECT_LE(worst, 650); // 1 % ink where the press table bends between grid nodes
}

TEST(CreateTransform, DeviceLinkUsesItsTable)
{
    cProfile::ptr_t link(new cProfile());
    link->deviceClass = SigOf("link");
    link->colorSpace = SigOf("RGB ");
    link->pcs = SigOf("CMYK");
    cLUT table(2, 3, 4);
    // CMY = 1 - RGB, K = 0 at the corners.
    for (int n = 0; n < 8; ++n) {
        const int r = (n >> 2) & 1, g = (n >> 1) & 1, b = n & 1;
        table.grid[std::size_t(n * 4 + 0)] = std::uint16_t(r ? 0 : 0xFFFF);
        table.grid[std::size_t(n * 4 + 1)] = std::uint16_t(g ? 0 : 0xFFFF);
        table.grid[std::size_t(n * 4 + 2)] = std::uint16_t(b ? 0 : 0xFFFF);
        table.grid[std::size_t(n * 4 + 3)] = 0;
    }
    link->SetTag(SigOf("A2B0"), table);
    const cProfile::ptr_t srgb = CreateSRGBProfile();

    MessageCapture capture;
    cXForm x;
    CreateTransform(x, link.get(), Formats::RGB16, srgb.get(), Formats::CMYK16, 0, Opt(0));
    EXPECT_TRUE(capture.contains("Output Profile profile should be nullptr, since this is a device-link transform"));
    ASSERT_TRUE(x.IsValid());
    EXPECT_EQ(x.InputPcs, Pcs_None);
    EXPECT_EQ(Convert16(x, {0xFFFF, 0, 0x8000}, 4), (std::vector<std::uint16_t>{0, 0xFFFF, 0x7FFF, 0}));

    capture.clear();
    CreateTransform(x, link.get(), Formats::RGB16, nullptr, Formats::RGB16, 0, Opt(0));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Device link is operating on wrong colorspace on output"));

    link->RemoveTag(SigOf("A2B0"));
    capture.clear();
    CreateTransform(x, link.get(), Formats::RGB16, nullptr, Formats::CMYK16, 0, Opt(0));
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(capture.contains("Noncompliant device-link profile"));
}

TEST(CreateTransform, CopyAndSwapCarryTheWholeTransform)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t press = CreateCMYKProfile();
    cXForm::ptr_t a(new cXForm());
    CreateTransform(*a, srgb.get(), Formats::RGB16, press.get(), Formats::CMYK16, 0, Opt(XFormFlag_NoPrecalc));
    ASSERT_TRUE(a->IsValid());
    const auto before = Convert16(*a, {0x3000, 0x8000, 0xD000}, 4);

    cXForm::ptr_t copy(new cXForm(*a));
    a.reset(); // the copy owns its tables
    EXPECT_EQ(Convert16(*copy, {0x3000, 0x8000, 0xD000}, 4), before);

    cXForm empty;
    empty.swap(*copy);
    EXPECT_FALSE(copy->IsValid());
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(Convert16(empty, {0x3000, 0x8000, 0xD000}, 4), before);
}

} // namespace
