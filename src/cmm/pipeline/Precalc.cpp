#include "cmm/pipeline/Precalc.h"

#include "cmm/math/ColorMath.h"
#include "cmm/tables/LUT.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ilvex::CMM {

namespace {

constexpr std::uint32_t SigLab = SigOf("Lab ");
constexpr std::uint32_t SigGray = SigOf("GRAY");
constexpr std::uint32_t SigRGB = SigOf("RGB ");
constexpr std::uint32_t SigCMYK = SigOf("CMYK");

// Plain 16-bit format of n values without a colour space: what the engine's
// auxiliary conversions use to talk to a transform in device values.
constexpr CMMFormat Words(int n) { return CMMFormat(n) * 8u + 2u; }

// Sampling flags of SampleGrid for a table: the sampler sees the real inputs
// before the table's input curves and works after its output curves.
std::uint32_t CurveSampleFlags(const cLUT& p)
{
    return (p.flags & LutFlag_InputCurves ? SampleFlag_InputCurves : 0u)
           | (p.flags & LutFlag_OutputCurves ? SampleFlag_OutputCurves : 0u);
}

// One pixel through a processing (16-slot buffers).
inline void Run(const cInternalProcessing& p, const std::uint16_t* in, std::uint16_t* out)
{
    p.Convert(in, out, 1);
}

int SampleThrough(const std::uint16_t in[], std::uint16_t out[], void* cargo)
{
    Run(*static_cast<const cInternalProcessing*>(cargo), in, out);
    return 1;
}

// Curves within this many codes of a straight line are left out: the grid
// nodes already lie evenly enough.
constexpr int LinearTolerance = 768;

bool IsNearlyLinear(const sToneCurve& c)
{
    const std::size_t n = c.table.size();
    for (std::size_t j = 5; j < n; ++j) {
        const int ideal = RoundToInt(double(j) * 65535.0 / double(n - 1));
        if (std::abs(int(c.table[j]) - ideal) > LinearTolerance)
            return false;
    }
    return true;
}

// Which table tag of a profile converts device values to the PCS for an intent.
std::uint32_t DeviceToPcsTag(int intent)
{
    static constexpr std::uint32_t tags[4] = {SigOf("A2B0"), SigOf("A2B1"), SigOf("A2B2"), SigOf("A2B1")};
    return tags[std::clamp(intent, 0, 3)];
}

// ---- black preservation ----------------------------------------------------------------------

struct sBlackCargo {
    const cInternalProcessing* colorimetric = nullptr; // input CMYK -> output CMYK
    const cInternalProcessing* inputToLab = nullptr;   // input CMYK -> Lab
    const cInternalProcessing* outputRoundTrip = nullptr;
    sToneCurve blackCurve; // input black -> output black of the same lightness
    sTableDomain blackDomain;
    const cLUT* outputToLab = nullptr; // the output profile's device-to-PCS table
    int maxInk = 0;                    // largest ink total of the output device, 16-bit units
};

inline std::uint16_t BlackOf(const sBlackCargo& c, std::uint16_t k)
{
    return EvalCurve16(c.blackDomain, k, c.blackCurve.table.data());
}

int SampleInkTotal(const std::uint16_t in[], std::uint16_t[], void* cargo)
{
    auto* c = static_cast<sBlackCargo*>(cargo);
    std::uint16_t w[WorkingSlots] = {};
    Run(*c->outputRoundTrip, in, w);
    c->maxInk = std::max(c->maxInk, int(w[0]) + int(w[1]) + int(w[2]) + int(w[3]));
    return 1;
}

int SampleBlackOnly(const std::uint16_t in[], std::uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const sBlackCargo*>(cargo);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = BlackOf(*c, in[3]);
        return 1;
    }
    std::uint16_t w[WorkingSlots] = {};
    Run(*c->colorimetric, in, w);
    std::copy(w, w + 4, out);
    return 1;
}

int SampleBlackPlane(const std::uint16_t in[], std::uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const sBlackCargo*>(cargo);
    const std::uint16_t kb = BlackOf(*c, in[3]);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = kb;
        return 1;
    }
    std::uint16_t w[WorkingSlots] = {};
    Run(*c->colorimetric, in, w);
    if (w[3] != kb) {
        // Keep the black the curve asks for and search the colour inks that
        // reproduce the colorimetric Lab with it.
        std::uint16_t lab[WorkingSlots] = {};
        Run(*c->inputToLab, in, lab);
        const std::uint16_t target[4] = {lab[0], lab[1], lab[2], kb};
        const std::uint16_t hint[4] = {w[0], w[1], w[2], w[3]};
        std::uint16_t found[4];
        c->outputToLab->EvalReverse(target, found, hint);
        std::copy(found, found + 4, w);

        const float s3 = float(w[0]) + float(w[1]) + float(w[2]);
        const float s4 = s3 + float(w[3]);
        // Without colour inks there is nothing to take back.
        if (s4 > float(c->maxInk) && s3 > 0.0f) {
            const float r = std::max(0.0f, 1.0f - (s4 - float(c->maxInk)) / s3);
            for (int k = 0; k < 3; ++k)
                w[k] = RoundToWord(double(float(w[k]) * r));
        }
    }
    std::copy(w, w + 4, out);
    return 1;
}

// 256-entry curve of 65535 - L (16-bit) of pure black inks through the
// profile; false when the profile cannot convert to Lab.
bool BlackLightnessCurve(const cProfile* profile, const cProfile* lab, int intent, int flags, sToneCurve& curve)
{
    cXForm t;
    CreateTransform(t, profile, Formats::CMYK16, lab, Formats::Lab16, intent,
                    sXFormOptions{flags | XFormFlag_NoPrecalc, {}, Intent_AbsoluteColorimetric});
    if (!t.IsValid())
        return false;
    cInternalProcessing p(t);
    curve = sToneCurve();
    curve.table.resize(256);
    for (int i = 0; i < 256; ++i) {
        std::uint16_t in[WorkingSlots] = {0, 0, 0, std::uint16_t(i * 257)};
        std::uint16_t out[WorkingSlots] = {};
        Run(p, in, out);
        curve.table[std::size_t(i)] = std::uint16_t(0xFFFF - out[0]);
    }
    return true;
}

} // namespace

int PrecalcGridPoints(std::uint32_t inputColorSpace, int flags)
{
    const int c = ChannelsOfColorSpace(inputColorSpace);
    if (flags & XFormFlag_HighResPrecalc) {
        if (c > 4)
            return 7;
        if (c == 4)
            return 23;
        return 49;
    }
    if (flags & XFormFlag_LowResPrecalc) {
        if (c > 4)
            return 6;
        if (c == 4)
            return 17;
        if (c == 1)
            return 33;
        return 17;
    }
    if (c > 4)
        return 7;
    if (c == 4)
        return 17;
    return 33;
}

void Prelinearise(cLUT& P, const cInternalProcessing* const* processings, int count)
{
    if (count <= 0 || !processings || !processings[0] || !processings[count - 1])
        return;
    const std::uint32_t in = processings[0]->XForm()->InputColorSpace;
    const std::uint32_t out = processings[count - 1]->XForm()->OutputColorSpace;

    if (in == SigLab) {
        if (out != SigLab) {
            // Lab grids are indexed through the Lab curves, so that L = 100
            // lands on the last node.
            sToneCurve lab[3];
            MakeIdentityCurves(lab);
            P.SetCurves(LutCurves_Input, lab);
        }
        return;
    }
    if (!((in == SigGray || in == SigRGB) && (out == SigRGB || out == SigGray)))
        return;

    const int n = std::clamp(int(P.inputs), 0, int(cLUT::MaxChannels));
    if (n == 0)
        return;
    constexpr int Entries = 4096;
    sToneCurve curves[cLUT::MaxChannels];
    for (int k = 0; k < n; ++k)
        curves[k].table.resize(Entries);
    for (int i = 0; i < Entries; ++i) {
        const std::uint16_t v = RoundToWord(double(float(i) * 65535.0f / 4095.0f));
        std::uint16_t a[WorkingSlots];
        std::uint16_t b[WorkingSlots] = {};
        std::fill(a, a + WorkingSlots, v);
        Run(*processings[0], a, b);
        for (int s = 1; s < count; ++s) {
            std::copy(b, b + WorkingSlots, a);
            Run(*processings[s], a, b);
        }
        for (int k = 0; k < n; ++k)
            curves[k].table[std::size_t(i)] = b[k];
    }

    for (int k = 0; k < n; ++k) {
        const sToneCurve& c = curves[k];
        if (c.table.size() < 6 || IsNearlyLinear(c) || !c.IsAscending() || !c.IsFullRange())
            return;
    }
    for (int k = 0; k < n; ++k)
        curves[k].LinearizeToe();
    P.SetCurves(LutCurves_Input, curves);
}

void Precalculate(cXForm& xform, cLUT& P, int flags)
{
    // The alarm colour must never be sampled into the grid.
    cLUT gamut;
    gamut.swap(xform.PcsGamutCheck);

    const int a = ChannelsOfColorSpace(xform.InputColorSpace);
    const int b = ChannelsOfColorSpace(xform.OutputColorSpace);
    const int g = PrecalcGridPoints(xform.InputColorSpace, flags);
    cLUT table(g, a, b, false);

    const CMMFormat savedIn = xform.InputFormat;
    const CMMFormat savedOut = xform.OutputFormat;
    xform.InputFormat = Words(a);
    xform.OutputFormat = Words(b);

    bool ok = (table.flags & LutFlag_Grid) != 0; // a grid too large to hold is refused
    if (ok) {
        cInternalProcessing self(static_cast<const cXForm&>(xform));
        ok = self.CanProcess();
        if (ok) {
            if (!(flags & XFormFlag_NoPrelinearisation)) {
                const cInternalProcessing* chain[1] = {&self};
                Prelinearise(table, chain, 1);
            }
            ok = table.SampleGrid(SampleThrough, &self, CurveSampleFlags(table));
        }
    }

    xform.InputFormat = savedIn;
    xform.OutputFormat = savedOut;
    gamut.swap(xform.PcsGamutCheck);

    if (ok)
        P.swap(table);
    else
        P = cLUT();
}

void PreserveBlack(cXForm& xform, cLUT& P, const cProfile* input, const cProfile* output, const cProfile* lab)
{
    const int flags = xform.Flags;
    const int intent = xform.Intent;
    if (!input || !output || !lab || input->colorSpace != SigCMYK || output->colorSpace != SigCMYK
        || !(flags & (XFormFlag_PreserveBlackOnly | XFormFlag_PreserveBlackPlane)))
        return;

    const cLUT* tag = output->FindTagAs<cLUT>(DeviceToPcsTag(intent));
    if (!tag || !tag->HasEvaluator() || tag->inputs == 0 || tag->outputs == 0)
        return;
    const cLUT outputToLab(*tag);

    sBlackCargo cargo;
    {
        sToneCurve inCurve, outCurve;
        if (!BlackLightnessCurve(input, lab, intent, flags, inCurve)
            || !BlackLightnessCurve(output, lab, intent, flags, outCurve))
            return;
        JoinToneCurves(cargo.blackCurve, inCurve, outCurve);
        if (!cargo.blackCurve.IsAscending() || cargo.blackCurve.table.empty())
            return;
        cargo.blackDomain = cargo.blackCurve.Domain();
    }

    const int auxFlags = (flags & XFormFlag_BlackPointCompensation) | XFormFlag_NoPrecalc;
    const sXFormOptions auxOptions{auxFlags, {}, Intent_AbsoluteColorimetric};
    cXForm t1, t2, t3;
    CreateTransform(t1, input, Formats::CMYK16, output, Formats::CMYK16, intent, auxOptions);
    CreateTransform(t2, input, Formats::CMYK16, lab, Formats::Lab16, intent, auxOptions);
    CreateTransform(t3, output, Formats::CMYK16, output, Formats::CMYK16, intent,
                    sXFormOptions{XFormFlag_NoPrecalc, {}, Intent_AbsoluteColorimetric});
    if (!t1.IsValid() || !t2.IsValid() || !t3.IsValid())
        return;
    const cInternalProcessing p1(t1), p2(t2), p3(t3);
    cargo.colorimetric = &p1;
    cargo.inputToLab = &p2;
    cargo.outputRoundTrip = &p3;
    cargo.outputToLab = &outputToLab;

    cLUT table(PrecalcGridPoints(SigCMYK, flags), 4, 4, false);
    if (!(table.flags & LutFlag_Grid))
        return;
    if (!table.SampleGrid(SampleInkTotal, &cargo, SampleFlag_Inspect)) {
        P = cLUT();
        return;
    }
    const cLUT::Sampler sampler = (flags & XFormFlag_PreserveBlackOnly) ? SampleBlackOnly : SampleBlackPlane;
    if (!table.SampleGrid(sampler, &cargo, 0)) {
        P = cLUT();
        return;
    }
    P.swap(table);
}

} // namespace Ilvex::CMM
