// Generator of the compiled-in CMYK press profile (src/cmm/profile/resources/cmyk.icc).
//
// How it was run (once; the result is committed and compiled into the colour
// engine as ":/profile/cmyk.icc"):
//
//     cmake -S /work/main -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build --target make-cmyk-profile
//     build/tools/make-cmyk-profile src/cmm/profile/resources/cmyk.icc
//
// The target is excluded from the normal build; it needs the lcms2
// development package (pkg-config lcms2) and nothing of the program itself.
// The output is deterministic: the creation date in the header is fixed.
//
// The ink model is a plain subtractive press model:
//  - paper and the four solid inks are given as CIELAB (D50) values close to
//    those of coated paper in web offset printing;
//  - every overprint of solid inks is the paper colour multiplied by the
//    per-band transmittances (XYZ ratio to paper) of its inks, with a little
//    flare so that four-colour black does not reach zero;
//  - halftones mix the 16 overprint colours with Demichel weights in the
//    Yule-Nielsen space (n = 2);
//  - dot gain raises the nominal tone values: effective = x + 4 g x (1 - x),
//    g = 0.18 for cyan, magenta and yellow, 0.20 for black (tone value
//    increase at 50 %).
//
// Tables written (ICC version 2.1, class 'prtr', CMYK data, Lab PCS):
//  - A2B1 (media-relative colorimetric), A2B0 and A2B2 (perceptual, black
//    scaled to zero): lut16, dot gain in the 256-entry input tables, a
//    9-point grid in effective-area space;
//  - B2A0..B2A2: lut8, 17-point grid over 8-bit Lab, CMYK by inverting the
//    model with lcms2's reverse evaluation, medium grey component
//    replacement and a 300 % total ink limit;
//  - gamt: lut8, 0 inside the printable gamut, 255 outside (colour error
//    after the round trip above 2.5);
//  - wtpt (the paper), bkpt, desc, cprt.

#include "ToolUsage.h"

#include "kernel/SafeSave.h"

#include <QByteArray>
#include <QString>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
constexpr double kFlare = 0.008;
constexpr double kYuleNielsen = 2.0;
constexpr double kTotalInkLimit = 3.0;
constexpr double kGamutTolerance = 2.5;

struct XYZ { double v[3]; };

XYZ labToXYZ(double L, double a, double b)
{
    cmsCIELab lab{L, a, b};
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    return {{xyz.X, xyz.Y, xyz.Z}};
}

cmsCIELab xyzToLab(const XYZ& x)
{
    cmsCIEXYZ xyz{x.v[0], x.v[1], x.v[2]};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    return lab;
}

// Paper and the solid inks, CIELAB D50.
const XYZ kPaper = labToXYZ(92.5, 0.0, -1.5);
const XYZ kSolids[4] = {
    labToXYZ(56.0, -36.0, -50.0), // cyan
    labToXYZ(48.0, 73.0, -4.0),   // magenta
    labToXYZ(88.0, -5.0, 89.0),   // yellow
    labToXYZ(20.0, 1.0, 1.0),     // black
};

// The 16 overprints, in Yule-Nielsen space: index bit i set = ink i printed.
std::array<XYZ, 16> makePrimaries()
{
    std::array<XYZ, 16> p{};
    for (int mask = 0; mask < 16; ++mask) {
        for (int c = 0; c < 3; ++c) {
            double t = 1.0;
            for (int i = 0; i < 4; ++i)
                if (mask & (1 << i))
                    t *= kSolids[i].v[c] / kPaper.v[c];
            const double xyz = kPaper.v[c] * (kFlare + (1.0 - kFlare) * t);
            p[mask].v[c] = std::pow(xyz, 1.0 / kYuleNielsen);
        }
    }
    return p;
}
const std::array<XYZ, 16> kPrimaries = makePrimaries();

double dotGain(int ink, double x)
{
    const double g = ink == 3 ? 0.20 : 0.18;
    x = std::clamp(x, 0.0, 1.0);
    return x + 4.0 * g * x * (1.0 - x);
}

// Absolute XYZ of effective (dot-gained) areas.
XYZ modelEffective(const double area[4])
{
    XYZ out{{0, 0, 0}};
    for (int mask = 0; mask < 16; ++mask) {
        double w = 1.0;
        for (int i = 0; i < 4; ++i)
            w *= (mask & (1 << i)) ? area[i] : 1.0 - area[i];
        for (int c = 0; c < 3; ++c)
            out.v[c] += w * kPrimaries[mask].v[c];
    }
    for (int c = 0; c < 3; ++c)
        out.v[c] = std::pow(out.v[c], kYuleNielsen);
    return out;
}

// Media-relative XYZ: paper becomes the D50 white (ICC version 2 scaling).
XYZ toRelative(const XYZ& abs)
{
    XYZ r;
    for (int c = 0; c < 3; ++c)
        r.v[c] = abs.v[c] * kD50[c] / kPaper.v[c];
    return r;
}

double relativeBlackY()
{
    const double full[4] = {1, 1, 1, 1};
    return toRelative(modelEffective(full)).v[1];
}

// Perceptual rendering: the media black is scaled to zero (neutral, per band).
XYZ relativeToPerceptual(const XYZ& rel)
{
    const double bk = relativeBlackY();
    XYZ p;
    for (int c = 0; c < 3; ++c) {
        const double b = bk * kD50[c];
        p.v[c] = std::max(0.0, (rel.v[c] - b) * kD50[c] / (kD50[c] - b));
    }
    return p;
}

XYZ perceptualToRelative(const XYZ& p)
{
    const double bk = relativeBlackY();
    XYZ r;
    for (int c = 0; c < 3; ++c) {
        const double b = bk * kD50[c];
        r.v[c] = p.v[c] * (kD50[c] - b) / kD50[c] + b;
    }
    return r;
}

// ---- A2B: lut16 with the dot gain in the input tables ---------------------

struct A2BCargo { bool perceptual; };

cmsInt32Number sampleA2B(const cmsUInt16Number In[], cmsUInt16Number Out[], void* cargo)
{
    const auto* c = static_cast<const A2BCargo*>(cargo);
    double area[4];
    for (int i = 0; i < 4; ++i)
        area[i] = In[i] / 65535.0;
    XYZ rel = toRelative(modelEffective(area));
    if (c->perceptual)
        rel = relativeToPerceptual(rel);
    const cmsCIELab lab = xyzToLab(rel);
    cmsFloat2LabEncodedV2(Out, &lab);
    return 1;
}

cmsPipeline* buildA2B(bool perceptual)
{
    cmsToneCurve* curves[4];
    for (int i = 0; i < 4; ++i) {
        cmsUInt16Number t[256];
        for (int k = 0; k < 256; ++k)
            t[k] = static_cast<cmsUInt16Number>(std::lround(dotGain(i, k / 255.0) * 65535.0));
        curves[i] = cmsBuildTabulatedToneCurve16(nullptr, 256, t);
    }
    cmsStage* lin = cmsStageAllocToneCurves(nullptr, 4, curves);
    for (auto* c : curves)
        cmsFreeToneCurve(c);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    A2BCargo cargo{perceptual};
    cmsStageSampleCLut16bit(clut, sampleA2B, &cargo, 0);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(lut, cmsAT_END, lin);
    cmsPipelineInsertStage(lut, cmsAT_END, clut);
    return lut;
}

// ---- Inversion model: float pipeline CMYK -> normalised relative Lab -------

void labToUnit(const cmsCIELab& lab, float out[3])
{
    out[0] = static_cast<float>(lab.L / 100.0);
    out[1] = static_cast<float>((lab.a + 128.0) / 255.0);
    out[2] = static_cast<float>((lab.b + 128.0) / 255.0);
}

cmsInt32Number sampleInverseModel(const cmsFloat32Number In[], cmsFloat32Number Out[], void*)
{
    const double area[4] = {In[0], In[1], In[2], In[3]};
    labToUnit(xyzToLab(toRelative(modelEffective(area))), Out);
    return 1;
}

cmsPipeline* buildForwardFloat()
{
    cmsToneCurve* curves[4];
    for (int i = 0; i < 4; ++i) {
        std::vector<cmsFloat32Number> t(1024);
        for (int k = 0; k < 1024; ++k)
            t[k] = static_cast<cmsFloat32Number>(dotGain(i, k / 1023.0));
        curves[i] = cmsBuildTabulatedToneCurveFloat(nullptr, 1024, t.data());
    }
    cmsStage* lin = cmsStageAllocToneCurves(nullptr, 4, curves);
    for (auto* c : curves)
        cmsFreeToneCurve(c);
    cmsStage* clut = cmsStageAllocCLutFloat(nullptr, 17, 4, 3, nullptr);
    cmsStageSampleCLutFloat(clut, sampleInverseModel, nullptr, 0);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(lut, cmsAT_END, lin);
    cmsPipelineInsertStage(lut, cmsAT_END, clut);
    return lut;
}

double relativeL(const double cmyk[4])
{
    return xyzToLab(toRelative(modelEffective(std::array<double, 4>{dotGain(0, cmyk[0]), dotGain(1, cmyk[1]),
                                                                    dotGain(2, cmyk[2]), dotGain(3, cmyk[3])}
                                                  .data())))
        .L;
}

struct Inverter {
    cmsPipeline* forward = buildForwardFloat();
    double lCmyBlack = 0;
    double lCmykBlack = 0;
    Inverter()
    {
        const double cmy[4] = {1, 1, 1, 0};
        const double cmyk[4] = {1, 1, 1, 1};
        lCmyBlack = relativeL(cmy);
        lCmykBlack = relativeL(cmyk);
    }
    ~Inverter() { cmsPipelineFree(forward); }

    // Colour error of a CMYK value against a media-relative Lab.
    static double error(const double cmyk[4], const cmsCIELab& target)
    {
        const double area[4] = {dotGain(0, cmyk[0]), dotGain(1, cmyk[1]), dotGain(2, cmyk[2]), dotGain(3, cmyk[3])};
        const cmsCIELab back = xyzToLab(toRelative(modelEffective(area)));
        return cmsDeltaE(&back, &target);
    }

    // CMY for a fixed black, then the total ink limit.
    void solve(const cmsCIELab& target, double k, double cmyk[4]) const
    {
        float goal[4];
        labToUnit(target, goal);
        goal[3] = static_cast<float>(k);
        float res[4] = {0, 0, 0, 0};
        cmsPipelineEvalReverseFloat(goal, res, nullptr, forward);
        for (int i = 0; i < 3; ++i)
            cmyk[i] = std::clamp<double>(res[i], 0.0, 1.0);
        cmyk[3] = k;
        const double cmy = cmyk[0] + cmyk[1] + cmyk[2];
        if (cmy + k > kTotalInkLimit && cmy > 0) {
            const double s = (kTotalInkLimit - k) / cmy;
            for (int i = 0; i < 3; ++i)
                cmyk[i] *= s;
        }
    }

    // CMYK for a media-relative Lab. Medium grey component replacement: black
    // starts below L* 75 and grows towards the darkest printable black, less
    // of it in saturated colours. When the colour cannot be reached with that
    // black, more black is tried. Returns the colour error of the result.
    double invert(const cmsCIELab& target, double cmyk[4]) const
    {
        constexpr double lStart = 75.0;
        const double chroma = std::hypot(target.a, target.b);
        double k = std::clamp((lStart - target.L) / (lStart - lCmykBlack), 0.0, 1.0);
        k = std::pow(k, 1.4) * std::clamp(1.0 - chroma / 80.0, 0.4, 1.0);
        if (target.L < lCmyBlack)
            k = std::max(k, (lCmyBlack - target.L) / (lCmyBlack - lCmykBlack));
        k = std::clamp(k, 0.0, 1.0);

        double best = 1e30;
        for (;; k = std::min(1.0, k + 0.05)) {
            double trial[4];
            solve(target, k, trial);
            const double e = error(trial, target);
            if (e < best - 1e-9) {
                best = e;
                std::copy(trial, trial + 4, cmyk);
            }
            if (best < 1.0 || k >= 1.0)
                break;
        }
        return best;
    }
};

// Lab of a lut8 grid node: 8-bit Lab (L 0..255 -> 0..100, a/b value - 128).
cmsCIELab nodeLab(const cmsUInt16Number In[])
{
    return {In[0] * 100.0 / 65535.0, In[1] * 255.0 / 65535.0 - 128.0, In[2] * 255.0 / 65535.0 - 128.0};
}

struct B2ACargo {
    const Inverter* inv;
    bool perceptual;
};

cmsInt32Number sampleB2A(const cmsUInt16Number In[], cmsUInt16Number Out[], void* cargo)
{
    const auto* c = static_cast<const B2ACargo*>(cargo);
    cmsCIELab lab = nodeLab(In);
    if (c->perceptual) {
        cmsCIEXYZ x;
        cmsLab2XYZ(cmsD50_XYZ(), &x, &lab);
        const XYZ rel = perceptualToRelative({{x.X, x.Y, x.Z}});
        lab = xyzToLab(rel);
    }
    double cmyk[4];
    c->inv->invert(lab, cmyk);
    for (int i = 0; i < 4; ++i)
        Out[i] = static_cast<cmsUInt16Number>(std::lround(cmyk[i] * 65535.0));
    return 1;
}

cmsInt32Number sampleGamut(const cmsUInt16Number In[], cmsUInt16Number Out[], void* cargo)
{
    const auto* inv = static_cast<const Inverter*>(cargo);
    double cmyk[4];
    const double err = inv->invert(nodeLab(In), cmyk);
    Out[0] = err > kGamutTolerance ? 0xFFFF : 0;
    return 1;
}

cmsStage* identityCurves(int n)
{
    cmsUInt16Number ramp[256];
    for (int k = 0; k < 256; ++k)
        ramp[k] = static_cast<cmsUInt16Number>(k * 257);
    cmsToneCurve* c = cmsBuildTabulatedToneCurve16(nullptr, 256, ramp);
    cmsToneCurve* curves[4] = {c, c, c, c};
    cmsStage* st = cmsStageAllocToneCurves(nullptr, n, curves);
    cmsFreeToneCurve(c);
    return st;
}

cmsPipeline* build8(int outputs, cmsSAMPLER16 sampler, void* cargo)
{
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, outputs, nullptr);
    cmsStageSampleCLut16bit(clut, sampler, cargo, 0);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, outputs);
    // Explicit identity tables: the lut8 writer needs curve stages to write
    // the input and output tables at all.
    cmsPipelineInsertStage(lut, cmsAT_END, identityCurves(3));
    cmsPipelineInsertStage(lut, cmsAT_END, clut);
    cmsPipelineInsertStage(lut, cmsAT_END, identityCurves(outputs));
    cmsPipelineSetSaveAs8bitsFlag(lut, TRUE);
    return lut;
}

bool writeText(cmsHPROFILE h, cmsTagSignature sig, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    const bool ok = cmsWriteTag(h, sig, mlu);
    cmsMLUfree(mlu);
    return ok;
}

void usage(std::FILE* to)
{
    std::fputs("usage: make-cmyk-profile OUTPUT.icc\n"
               "Writes the compiled-in CMYK profile (an output profile of a simulated press) to OUTPUT.icc.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (argc != 2) {
        usage(stderr);
        return 1;
    }

    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsSetHeaderRenderingIntent(h, INTENT_PERCEPTUAL);

    bool ok = writeText(h, cmsSigProfileDescriptionTag, "Ilvex Coated CMYK (web offset model)")
        && writeText(h, cmsSigCopyrightTag, "Generated from a simulated press model; free to use")
        && writeText(h, cmsSigDeviceModelDescTag, "CMYK built-in");

    const cmsCIEXYZ white{kPaper.v[0], kPaper.v[1], kPaper.v[2]};
    ok = ok && cmsWriteTag(h, cmsSigMediaWhitePointTag, &white);
    {
        const double full[4] = {1, 1, 1, 1};
        const XYZ bk = modelEffective(full);
        const cmsCIEXYZ black{bk.v[0], bk.v[1], bk.v[2]};
        ok = ok && cmsWriteTag(h, cmsSigMediaBlackPointTag, &black);
    }

    const cmsTagSignature a2b[3] = {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag};
    for (int intent = 0; intent < 3; ++intent) {
        cmsPipeline* lut = buildA2B(intent != 1);
        ok = ok && cmsWriteTag(h, a2b[intent], lut);
        cmsPipelineFree(lut);
    }

    const Inverter inv;
    const cmsTagSignature b2a[3] = {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag};
    for (int intent = 0; intent < 3; ++intent) {
        B2ACargo cargo{&inv, intent != 1};
        cmsPipeline* lut = build8(4, sampleB2A, &cargo);
        ok = ok && cmsWriteTag(h, b2a[intent], lut);
        cmsPipelineFree(lut);
    }
    {
        cmsPipeline* lut = build8(1, sampleGamut, const_cast<Inverter*>(&inv));
        ok = ok && cmsWriteTag(h, cmsSigGamutTag, lut);
        cmsPipelineFree(lut);
    }

    cmsUInt32Number size = 0;
    ok = ok && cmsSaveProfileToMem(h, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    ok = ok && cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    if (!ok || size < 128) {
        std::fprintf(stderr, "failed to build the profile\n");
        return 1;
    }

    // A fixed creation date (2024-01-01 00:00:00) keeps the output reproducible.
    const unsigned char date[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::memcpy(bytes.data() + 24, date, sizeof date);
    // Version 2 profiles carry no profile ID.
    std::memset(bytes.data() + 84, 0, 16);

    QString why;
    if (!Ilvex::SaveBytesSafely(QString::fromLocal8Bit(argv[1]),
                                QByteArray(reinterpret_cast<const char*>(bytes.data()), int(size)), &why)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(why));
        return 1;
    }
    std::printf("wrote %s (%u bytes)\n", argv[1], static_cast<unsigned>(size));
    return 0;
}
