// Transforms between matrix-shaper RGB profiles and gray profiles with a tone
// curve, in the default (precalculated) road, over cubes of 8-bit and 16-bit
// values that are dense in the shadows: against an exact double-precision
// evaluation of the same profiles (curves, colorant matrices, clipping per
// channel, inverse curves) and against lcms2 (see Result for which of its
// roads). Both must agree within one output level (one 8-bit level, 257 at 16
// bits).
//
// The profiles are real ones from Debian's icc-profiles-free package
// (installed by scripts/install-deps.sh) and a gamma-2.2 gray made by lcms2.
// One line per case is printed with the largest differences found.

#include "CmmTestSupport.h"
#include "LcmsProfiles.h"

#include "cmm/pipeline/PCSLink.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"

#include <QFile>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

const char* const kIccDir = "/usr/share/color/icc/";
const char* const kIntentName[4] = {"perc", "rel", "sat", "abs"};

QByteArray SystemProfile(const char* name)
{
    QFile f(QString::fromLatin1(kIccDir) + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

cProfile::ptr_t Load(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile);
    if (bytes.isEmpty() || !p->LoadFromMemory(bytes.constData(), unsigned(bytes.size())))
        return {};
    return p;
}

// ---- the exact model ---------------------------------------------------------------

double LstarToY(double l)
{
    return l > 8.0 ? std::pow((l + 16.0) / 116.0, 3.0) : l / 903.2962962962963;
}

double YToLstar(double y)
{
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 903.2962962962963;
}

// One tone curve as the profile defines it: the ICC formula in double when
// the curve came from one, else its table with linear interpolation. A gray
// profile whose PCS is Lab holds L* / 100 in its curve.
struct ExactCurve {
    const sToneCurve* curve = nullptr;
    bool lstar = false;
    bool formula = false;

    ExactCurve() = default;
    ExactCurve(const sToneCurve* c, bool l)
        : curve(c), lstar(l), formula(c && c->type >= 1 && c->type <= 5 && c->ChecksumMatches())
    {
    }
    bool Formula() const { return formula; }

    double Raw(double x) const
    {
        const sToneCurve& c = *curve;
        x = std::clamp(x, 0.0, 1.0);
        if (Formula()) {
            const double g = c.params[0], a = c.params[1], b = c.params[2], cc = c.params[3], d = c.params[4],
                         e = c.params[5], f = c.params[6];
            switch (c.type) {
            case 1: return std::pow(x, g);
            case 2: return x >= -b / a ? std::pow(std::max(0.0, a * x + b), g) : 0.0;
            case 3: return x >= -b / a ? std::pow(std::max(0.0, a * x + b), g) + cc : cc;
            case 4: return x >= d ? std::pow(std::max(0.0, a * x + b), g) : cc * x;
            default: return x >= d ? std::pow(std::max(0.0, a * x + b), g) + e : cc * x + f;
            }
        }
        const std::size_t n = c.table.size();
        if (n == 0)
            return x;
        if (n == 1)
            return c.table[0] / 65535.0;
        const double pos = x * double(n - 1);
        const std::size_t i = std::min(std::size_t(pos), n - 2);
        const double t = pos - double(i);
        return (c.table[i] + (double(c.table[i + 1]) - double(c.table[i])) * t) / 65535.0;
    }

    double RawInverse(double y) const
    {
        const sToneCurve& c = *curve;
        if (Formula() && c.type == 1)
            return std::pow(std::clamp(y, 0.0, 1.0), 1.0 / c.params[0]);
        if (!Formula() && c.table.size() >= 2) {
            // The first position whose interpolated value reaches y.
            const std::vector<std::uint16_t>& t = c.table;
            const double v = y * 65535.0;
            if (v <= t.front())
                return 0.0;
            if (v >= t.back())
                return 1.0;
            const std::size_t hi = std::size_t(std::lower_bound(t.begin(), t.end(), v) - t.begin());
            const std::size_t lo = hi - 1;
            const double f = (v - t[lo]) / (double(t[hi]) - double(t[lo]));
            return (double(lo) + f) / double(t.size() - 1);
        }
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            (Raw(mid) < y ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

    // Device value to linear light (relative luminance for gray).
    double Forward(double x) const { return lstar ? LstarToY(100.0 * Raw(x)) : Raw(x); }
    double Inverse(double y) const { return lstar ? RawInverse(YToLstar(y) / 100.0) : RawInverse(y); }
};

constexpr std::uint32_t kTrc[3] = {SigOf("rTRC"), SigOf("gTRC"), SigOf("bTRC")};

bool Colorants(const cProfile& p, double m[3][3])
{
    const std::uint32_t sigs[3] = {SigOf("rXYZ"), SigOf("gXYZ"), SigOf("bXYZ")};
    for (int c = 0; c < 3; ++c) {
        const sCIEXYZ* v = p.FindTagAs<sCIEXYZ>(sigs[c]);
        if (!v)
            return false;
        m[0][c] = v->X;
        m[1][c] = v->Y;
        m[2][c] = v->Z;
    }
    return true;
}

bool Invert(const double a[3][3], double r[3][3])
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
                       - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                       + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::fabs(det) < 1e-12)
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    return true;
}

void Multiply(const double a[3][3], const double b[3][3], double r[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// Device values of the input profile to device values of the output profile
// (unit range): curves, one matrix, clipping per channel, inverse curves.
struct ExactModel {
    int inChannels = 0, outChannels = 0;
    ExactCurve in[3], out[3];
    double matrix[3][3] = {};

    bool Build(const cProfile& src, const cProfile& dst, int intent)
    {
        double toXYZ[3][3] = {}, fromXYZ[3][3] = {};
        const bool grayIn = src.colorSpace == SigOf("GRAY"), grayOut = dst.colorSpace == SigOf("GRAY");
        inChannels = grayIn ? 1 : 3;
        outChannels = grayOut ? 1 : 3;
        if (grayIn) {
            in[0] = ExactCurve{src.FindTagAs<sToneCurve>(SigOf("kTRC")), src.pcs == SigOf("Lab ")};
            toXYZ[0][0] = src.illuminant.X;
            toXYZ[1][0] = src.illuminant.Y;
            toXYZ[2][0] = src.illuminant.Z;
        } else {
            for (int c = 0; c < 3; ++c)
                in[c] = ExactCurve{src.FindTagAs<sToneCurve>(kTrc[c]), false};
            if (!Colorants(src, toXYZ))
                return false;
        }
        if (grayOut) {
            out[0] = ExactCurve{dst.FindTagAs<sToneCurve>(SigOf("kTRC")), dst.pcs == SigOf("Lab ")};
            fromXYZ[0][1] = 1.0 / dst.illuminant.Y;
        } else {
            for (int c = 0; c < 3; ++c)
                out[c] = ExactCurve{dst.FindTagAs<sToneCurve>(kTrc[c]), false};
            double colorants[3][3];
            if (!Colorants(dst, colorants) || !Invert(colorants, fromXYZ))
                return false;
        }
        for (int c = 0; c < inChannels; ++c)
            if (!in[c].curve)
                return false;
        for (int c = 0; c < outChannels; ++c)
            if (!out[c].curve)
                return false;

        double link[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (intent == Intent_AbsoluteColorimetric) {
            sMatrix3 ci, co;
            src.GetChad(ci);
            dst.GetChad(co);
            const sMatrix3 a = AbsoluteColorimetricMatrix(src.mediaWhite, ci, dst.mediaWhite, co, 0.0f);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    link[i][j] = a.at(i, j);
        }
        double t[3][3];
        Multiply(link, toXYZ, t);
        Multiply(fromXYZ, t, matrix);
        return true;
    }

    // lin: the input's linear values (see Forward); out: unit device values.
    void Eval(const double lin[3], double dev[3]) const
    {
        for (int o = 0; o < outChannels; ++o) {
            double y = 0.0;
            for (int i = 0; i < inChannels; ++i)
                y += matrix[o][i] * lin[i];
            dev[o] = out[o].Inverse(std::clamp(y, 0.0, 1.0));
        }
    }
};

// ---- the comparison ----------------------------------------------------------------

// Levels of one channel: every 8-bit level up to 16, then every fourth, and
// full scale. At 16 bits the same levels with a varying low byte, and a few
// values below one 8-bit level.
std::vector<int> Levels(bool wide)
{
    std::vector<int> v;
    for (int i = 0; i <= 16; ++i)
        v.push_back(i);
    for (int i = 20; i < 255; i += 4)
        v.push_back(i);
    v.push_back(255);
    if (!wide)
        return v;
    std::vector<int> w = {1, 3, 8, 30, 100};
    for (int x : v)
        w.push_back(std::min(65535, x * 257 + (x * 97) % 257));
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
}

// lcms2 is the independent check of the exact model. Its unoptimised road
// works in floating point but samples its inverse output curves, so at 16
// bits it strays from the exact result by up to about 300 codes where a gamma
// output curve starts steeply; its default road resamples 16-bit and gray
// transforms into grids and strays by thousands. Ours is therefore compared
// with the unoptimised road on the pixels where that road itself is within a
// level of the exact result, and the default road's distance is only printed.
struct Result {
    double exact = 0;       // largest |ours - exact| in output levels of the depth
    int lcms = 0;           // largest |ours - lcms2 unoptimised| where lcms2 is within a level of exact
    double lcmsExact = 0;   // share of output values where lcms2 unoptimised is within a level of exact
    int lcmsDefault = 0;    // largest |ours - lcms2 default road|
    std::string where;
};

// Converts the cube of `levels` (per input channel) with our default road,
// lcms2's default road and the exact model; the output in 8 or 16 bits.
Result Compare(const QByteArray& inIcc, const QByteArray& outIcc, int intent, bool wide)
{
    Result r;
    const cProfile::ptr_t src = Load(inIcc), dst = Load(outIcc);
    EXPECT_TRUE(src && dst);
    if (!src || !dst)
        return r;
    ExactModel model;
    EXPECT_TRUE(model.Build(*src, *dst, intent));
    const int ni = model.inChannels, no = model.outChannels;
    const bool grayIn = ni == 1, grayOut = no == 1;

    const CMMFormat ourIn = wide ? (grayIn ? Formats::Gray16 : Formats::RGB16) : (grayIn ? Formats::Gray8 : Formats::RGB8);
    const CMMFormat ourOut =
        wide ? (grayOut ? Formats::Gray16 : Formats::RGB16) : (grayOut ? Formats::Gray8 : Formats::RGB8);
    cXForm::ptr_t ours(new cXForm);
    CreateTransform(*ours, src.get(), ourIn, dst.get(), ourOut, intent, sXFormOptions{});
    EXPECT_TRUE(ours->IsValid());
    if (!ours->IsValid())
        return r;
    cInternalProcessing processing(ours);

    IccTest::LcmsProfile inL(IccTest::LcmsOpen(inIcc)), outL(IccTest::LcmsOpen(outIcc));
    const cmsUInt32Number lin = wide ? (grayIn ? TYPE_GRAY_16 : TYPE_RGB_16) : (grayIn ? TYPE_GRAY_8 : TYPE_RGB_8);
    const cmsUInt32Number lout = wide ? (grayOut ? TYPE_GRAY_16 : TYPE_RGB_16) : (grayOut ? TYPE_GRAY_8 : TYPE_RGB_8);
    // Our engine never adapts the observer to the media white; lcms2 is told so.
    cmsSetAdaptationState(intent == INTENT_ABSOLUTE_COLORIMETRIC ? 0.0 : 1.0);
    IccTest::LcmsTransform theirs(
        cmsCreateTransform(inL.get(), lin, outL.get(), lout, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
    IccTest::LcmsTransform theirDefault(
        cmsCreateTransform(inL.get(), lin, outL.get(), lout, cmsUInt32Number(intent), 0));
    cmsSetAdaptationState(1.0);
    EXPECT_TRUE(theirs && theirDefault);
    if (!theirs || !theirDefault)
        return r;

    const std::vector<int> levels = Levels(wide);
    const int n = int(levels.size());
    const int count = ni == 1 ? n : n * n * n;
    const double scale = wide ? 65535.0 : 255.0;
    std::vector<double> linear[3];
    for (int c = 0; c < ni; ++c)
        for (int v : levels)
            linear[c].push_back(model.in[c].Forward(v / scale));

    std::vector<std::uint16_t> input(std::size_t(count) * ni);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < ni; ++c)
            input[std::size_t(i) * ni + c] = std::uint16_t(levels[std::size_t((ni == 1 ? i : i / (c == 0 ? n * n : c == 1 ? n : 1)) % n)]);
    std::vector<std::uint8_t> in8(input.begin(), input.end());
    const void* src8or16 = wide ? static_cast<const void*>(input.data()) : static_cast<const void*>(in8.data());

    std::vector<std::uint16_t> a16(std::size_t(count) * no), b16(std::size_t(count) * no);
    std::vector<std::uint16_t> c16(std::size_t(count) * no);
    std::vector<std::uint8_t> a8(std::size_t(count) * no), b8(std::size_t(count) * no), c8(std::size_t(count) * no);
    void* oursOut = wide ? static_cast<void*>(a16.data()) : static_cast<void*>(a8.data());
    void* theirsOut = wide ? static_cast<void*>(b16.data()) : static_cast<void*>(b8.data());
    void* defaultOut = wide ? static_cast<void*>(c16.data()) : static_cast<void*>(c8.data());
    processing.Convert(src8or16, oursOut, count);
    cmsDoTransform(theirs.get(), src8or16, theirsOut, cmsUInt32Number(count));
    cmsDoTransform(theirDefault.get(), src8or16, defaultOut, cmsUInt32Number(count));

    const double level = wide ? 257.0 : 1.0;
    long agreeing = 0;
    for (int i = 0; i < count; ++i) {
        double l[3] = {};
        for (int c = 0; c < ni; ++c)
            l[c] = linear[c][std::size_t((ni == 1 ? i : i / (c == 0 ? n * n : c == 1 ? n : 1)) % n)];
        double exact[3];
        model.Eval(l, exact);
        for (int c = 0; c < no; ++c) {
            const std::size_t k = std::size_t(i) * no + c;
            const int mine = wide ? a16[k] : a8[k];
            const int peer = wide ? b16[k] : b8[k];
            const int peerDefault = wide ? c16[k] : c8[k];
            const double e = std::fabs(mine - exact[c] * scale);
            if (e > r.exact) {
                r.exact = e;
                char buf[96];
                if (ni == 1)
                    std::snprintf(buf, sizeof buf, "(%d) ch %d: ours %d exact %.2f", input[k / no], c, mine,
                                  exact[c] * scale);
                else
                    std::snprintf(buf, sizeof buf, "(%d,%d,%d) ch %d: ours %d exact %.2f", input[3 * i],
                                  input[3 * i + 1], input[3 * i + 2], c, mine, exact[c] * scale);
                r.where = buf;
            }
            if (std::fabs(peer - exact[c] * scale) <= level) {
                ++agreeing;
                r.lcms = std::max(r.lcms, std::abs(mine - peer));
            }
            r.lcmsDefault = std::max(r.lcmsDefault, std::abs(mine - peerDefault));
        }
    }
    r.lcmsExact = double(agreeing) / (double(count) * no);
    return r;
}

struct Pair {
    const char* name;
    QByteArray in, out;
};

std::vector<Pair> Pairs()
{
    const QByteArray srgb = SystemProfile("sRGB.icc");
    const QByteArray adobe = SystemProfile("compatibleWithAdobeRGB1998.icc");
    const QByteArray lstar = SystemProfile("LStar-RGB.icc");
    const QByteArray gray = SystemProfile("Gray.icc");
    const QByteArray grayL = SystemProfile("Gray-CIE_L.icc");
    const QByteArray gray22 = IccTest::LcmsGray22(2.1);
    return {
        {"sRGB->AdobeRGB", srgb, adobe},       {"AdobeRGB->sRGB", adobe, srgb},
        {"sRGB->LStar-RGB", srgb, lstar},      {"LStar-RGB->AdobeRGB", lstar, adobe},
        {"Gray 2.2->Gray L*", gray22, grayL},  {"Gray L*->Gray 2.2", grayL, gray22},
        {"Gray 1.0->Gray 2.2", gray, gray22},  {"Gray 2.2->sRGB", gray22, srgb},
        {"AdobeRGB->Gray 2.2", adobe, gray22},
    };
}

TEST(MatrixShaperAccuracy, WholeCubeWithinOneLevelOfExactAndLcms)
{
    const std::vector<Pair> pairs = Pairs();
    for (const Pair& p : pairs)
        ASSERT_FALSE(p.in.isEmpty() || p.out.isEmpty())
            << p.name << ": profile missing; install icc-profiles-free (scripts/install-deps.sh)";
    for (const Pair& p : pairs)
        for (int wide = 0; wide < 2; ++wide)
            for (int intent = 0; intent < 4; ++intent) {
                const std::string name = std::string(p.name) + (wide ? " 16" : " 8") + " " + kIntentName[intent];
                SCOPED_TRACE(name);
                const Result r = Compare(p.in, p.out, intent, wide != 0);
                std::printf("%-28s exact %7.2f  lcms2 %4d (on %5.1f%%)  lcms2 default %5d   worst %s\n",
                            name.c_str(), r.exact, r.lcms, 100.0 * r.lcmsExact, r.lcmsDefault, r.where.c_str());
                const double level = wide ? 257.0 : 1.0;
                EXPECT_LE(r.exact, level) << r.where;
                EXPECT_LE(r.lcms, int(level));
                // The comparison must stay a real one.
                EXPECT_GE(r.lcmsExact, 0.99);
            }
}

// The colours the fault showed on: deep shadows of sRGB in Adobe RGB, where
// the output curve rises steeply, and a saturated Adobe RGB green whose red
// falls below zero in sRGB and must clip there.
TEST(MatrixShaperAccuracy, ShadowAndClippingFixtures)
{
    const QByteArray srgb = SystemProfile("sRGB.icc");
    const QByteArray adobe = SystemProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(srgb.isEmpty() || adobe.isEmpty()) << "install icc-profiles-free (scripts/install-deps.sh)";
    struct Case {
        bool toAdobe;
        std::uint8_t in[3];
        std::uint8_t out[3];
    } const cases[] = {
        {true, {0, 0, 4}, {0, 0, 12}},   {true, {0, 4, 0}, {7, 12, 3}},     {true, {4, 4, 4}, {12, 12, 12}},
        {true, {0, 0, 0}, {0, 0, 0}},    {true, {255, 255, 255}, {255, 255, 255}},
        {false, {130, 231, 105}, {0, 232, 95}}, {false, {0, 255, 0}, {0, 255, 0}},
        {false, {255, 0, 0}, {255, 0, 0}},
    };
    for (int intent : {Intent_Perceptual, Intent_RelativeColorimetric}) {
        cXForm::ptr_t toAdobe(new cXForm), toSrgb(new cXForm);
        CreateTransform(*toAdobe, Load(srgb).get(), Formats::RGB8, Load(adobe).get(), Formats::RGB8, intent, {});
        CreateTransform(*toSrgb, Load(adobe).get(), Formats::RGB8, Load(srgb).get(), Formats::RGB8, intent, {});
        ASSERT_TRUE(toAdobe->IsValid() && toSrgb->IsValid());
        cInternalProcessing a(toAdobe), s(toSrgb);
        for (const Case& c : cases) {
            std::uint8_t got[3] = {};
            (c.toAdobe ? a : s).Convert(c.in, got, 1);
            SCOPED_TRACE(::testing::Message() << kIntentName[intent] << (c.toAdobe ? " to Adobe " : " to sRGB ")
                                              << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], c.out[k], 1) << "channel " << k;
        }
    }
}

// A shadow ramp must rise without steps back and without gaps of more than
// the exact curve's own step: the posterised shadows of a coarse grid show as
// flat runs followed by jumps.
TEST(MatrixShaperAccuracy, ShadowRampFollowsTheExactCurve)
{
    const QByteArray srgb = SystemProfile("sRGB.icc");
    const QByteArray adobe = SystemProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(srgb.isEmpty() || adobe.isEmpty()) << "install icc-profiles-free (scripts/install-deps.sh)";
    const cProfile::ptr_t in = Load(srgb), out = Load(adobe);
    ExactModel model;
    ASSERT_TRUE(model.Build(*in, *out, Intent_RelativeColorimetric));
    cXForm::ptr_t x(new cXForm);
    CreateTransform(*x, in.get(), Formats::RGB16, out.get(), Formats::RGB16, Intent_RelativeColorimetric, {});
    ASSERT_TRUE(x->IsValid());
    cInternalProcessing p(x);
    int previous = -1;
    for (int v = 0; v <= 8 * 257; v += 64) {
        const std::uint16_t px[3] = {0, 0, std::uint16_t(v)};
        std::uint16_t got[3] = {};
        p.Convert(px, got, 1);
        const double l[3] = {0.0, 0.0, model.in[2].Forward(v / 65535.0)};
        double exact[3];
        model.Eval(l, exact);
        EXPECT_NEAR(got[2], exact[2] * 65535.0, 257.0) << "blue " << v;
        EXPECT_GE(int(got[2]), previous) << "blue " << v;
        previous = got[2];
    }
}

} // namespace
