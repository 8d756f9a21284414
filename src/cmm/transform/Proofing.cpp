#include "cmm/transform/Proofing.h"

#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"
#include "cmm/tables/LUT.h"
#include "cmm/pipeline/Precalc.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ilvex::CMM {

namespace {

// Plain 16-bit format of n values without a colour space.
constexpr CMMFormat Words(int n) { return CMMFormat(n) * 8u + 2u; }

std::uint32_t CurveSampleFlags(const cLUT& p)
{
    return (p.flags & LutFlag_InputCurves ? SampleFlag_InputCurves : 0u)
           | (p.flags & LutFlag_OutputCurves ? SampleFlag_OutputCurves : 0u);
}

bool IsEmpty(const cLUT& p) { return !p.HasEvaluator() || p.inputs == 0 || p.outputs == 0; }

sXFormOptions AuxOptions() { return sXFormOptions{XFormFlag_NoPrecalc, {}, Intent_AbsoluteColorimetric}; }

inline void Run(const cInternalProcessing& p, const std::uint16_t* in, std::uint16_t* out) { p.Convert(in, out, 1); }

int PcsCode(const cProfile& profile)
{
    if (profile.pcs == SigOf("XYZ "))
        return Pcs_XYZ;
    if (profile.pcs == SigOf("Lab "))
        return Pcs_Lab;
    if (lcCMM().isCriticalEnabled())
        qCCritical(lcCMM, "Invalid PCS\n");
    return Pcs_XYZ;
}

// ---- preview ---------------------------------------------------------------------------------

struct sPreviewCargo {
    const cInternalProcessing* toDevice = nullptr;
    const cInternalProcessing* toLab = nullptr;
};

int SamplePreview(const std::uint16_t in[], std::uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const sPreviewCargo*>(cargo);
    std::uint16_t a[WorkingSlots] = {};
    std::uint16_t device[WorkingSlots] = {};
    std::uint16_t lab[WorkingSlots] = {};
    std::copy(in, in + 3, a);
    Run(*c->toDevice, a, device);
    Run(*c->toLab, device, lab);
    std::copy(lab, lab + 3, out);
    return 1;
}

// ---- gamut check -----------------------------------------------------------------------------

struct sGamutCargo {
    const cInternalProcessing* inputToLab = nullptr; // null: the node is Lab already
    const cInternalProcessing* labToProof = nullptr;
    const cInternalProcessing* proofToLab = nullptr;
    float threshold = 1.0f;
};

int SampleGamut(const std::uint16_t in[], std::uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const sGamutCargo*>(cargo);
    std::uint16_t lab1[WorkingSlots] = {};
    if (c->inputToLab) {
        std::uint16_t a[WorkingSlots] = {};
        std::copy(in, in + c->inputToLab->Input().Channels(), a);
        Run(*c->inputToLab, a, lab1);
    } else {
        std::copy(in, in + 3, lab1);
    }
    std::uint16_t device[WorkingSlots] = {};
    std::uint16_t lab2[WorkingSlots] = {};
    std::uint16_t lab3[WorkingSlots] = {};
    Run(*c->labToProof, lab1, device);
    Run(*c->proofToLab, device, lab2);
    std::fill(device, device + WorkingSlots, 0);
    Run(*c->labToProof, lab2, device);
    Run(*c->proofToLab, device, lab3);

    if (lab2[0] == 0xFFFF && lab2[1] == 0xFFFF && lab2[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }
    const float d1 = DeltaE(Lab16ToFloat(lab1), Lab16ToFloat(lab2));
    const float d2 = DeltaE(Lab16ToFloat(lab2), Lab16ToFloat(lab3));
    out[0] = GamutMeasure(d1, d2, c->threshold);
    return 1;
}

} // namespace

std::uint16_t GamutMeasure(float d1, float d2, float t)
{
    // A colour the device keeps (first round trip within the threshold) is in
    // gamut; one that moves once and then stays is out by its first move;
    // otherwise the ratio of the two moves tells how much the device clips.
    if (d1 < t && d2 != t)
        return 0;
    if (d1 > t && d2 < t)
        return RoundToWord(double(d1 - t));
    const float ratio = std::fabs(d2) <= 0.000001f ? d1 / 1.0f : d1 / d2;
    return ratio > t ? RoundToWord(double(ratio - t)) : 0;
}

// The grids of the preview and of the gamut check (over Lab, or over the
// input device's values at the high-resolution size of its colour space).
// Fuzz builds sample both at the low resolution: the same code at a
// fraction of the time, where the full grids took the sanitised build a
// fifth of a second per profile.
#ifdef ILVEX_SMALL_PROOF_GRIDS
constexpr int kPreviewGridPoints = 17;
constexpr int kLabGamutGridPoints = 17;
constexpr int kDeviceGamutGridFlags = XFormFlag_LowResPrecalc;
#else
constexpr int kPreviewGridPoints = 33;
constexpr int kLabGamutGridPoints = 53;
constexpr int kDeviceGamutGridFlags = XFormFlag_HighResPrecalc;
#endif

void BuildPreview(cLUT& P, const cProfile* proofing, int intent, const cProfile* lab)
{
    P = cLUT();
    if (!proofing || !lab)
        return;
    const int i = intent == Intent_AbsoluteColorimetric ? Intent_RelativeColorimetric : intent;
    // The proofing device's own channel count, so that devices of any number
    // of inks keep all their values between the two halves.
    const CMMFormat device = Words(ChannelsOfColorSpace(proofing->colorSpace));
    cXForm t1, t2;
    CreateTransform(t1, lab, Formats::Lab16, proofing, device, i, AuxOptions());
    CreateTransform(t2, proofing, device, lab, Formats::Lab16, Intent_RelativeColorimetric, AuxOptions());
    if (!t1.IsValid() || !t2.IsValid())
        return;

    cLUT table(kPreviewGridPoints, 3, 3, false);
    if (!(table.flags & LutFlag_Grid))
        return;
    sToneCurve labCurves[3];
    MakeIdentityCurves(labCurves);
    table.SetCurves(LutCurves_Input, labCurves);

    const cInternalProcessing p1(t1), p2(t2);
    sPreviewCargo cargo{&p1, &p2};
    if (table.SampleGrid(SamplePreview, &cargo, CurveSampleFlags(table)))
        P.swap(table);
}

void BuildGamutCheck(cLUT& P, const cProfile* input, const cProfile* proofing, int intent, const cProfile* lab)
{
    P = cLUT();
    if (!proofing || !lab)
        return;
    const CMMFormat device = Words(ChannelsOfColorSpace(proofing->colorSpace));

    int gridPoints = kLabGamutGridPoints;
    int gridInputs = 3;
    cXForm t0;
    if (input) {
        // Indexed by the input device's own values: the evaluator tests the
        // table on the input working pixel, so its channel count must be the
        // input's.
        gridInputs = ChannelsOfColorSpace(input->colorSpace);
        gridPoints = PrecalcGridPoints(input->colorSpace, kDeviceGamutGridFlags);
        CreateTransform(t0, input, Words(gridInputs), lab, Formats::Lab16, intent, AuxOptions());
    }
    cXForm t1, t2;
    CreateTransform(t1, lab, Formats::Lab16, proofing, device, Intent_RelativeColorimetric, AuxOptions());
    CreateTransform(t2, proofing, device, lab, Formats::Lab16, Intent_RelativeColorimetric, AuxOptions());
    if (!t1.IsValid() || !t2.IsValid())
        return;

    cLUT table(gridPoints, gridInputs, 1, false);
    if (!(table.flags & LutFlag_Grid))
        return;
    if (!input) {
        sToneCurve labCurves[3];
        MakeIdentityCurves(labCurves);
        table.SetCurves(LutCurves_Input, labCurves);
    }

    std::unique_ptr<cInternalProcessing> p0;
    if (t0.IsValid())
        p0 = std::make_unique<cInternalProcessing>(t0);
    const cInternalProcessing p1(t1), p2(t2);
    sGamutCargo cargo;
    cargo.inputToLab = p0.get();
    cargo.labToProof = &p1;
    cargo.proofToLab = &p2;
    cargo.threshold = (proofing->SupportsIntent(intent, 0) || proofing->SupportsIntent(intent, 1)) ? 5.0f : 1.0f;
    if (table.SampleGrid(SampleGamut, &cargo, CurveSampleFlags(table)))
        P.swap(table);
}

void SetupProofing(cXForm& xform, SharedPtr<cProfile>& proofing, std::uint32_t& outputTag, const cProfile* lab)
{
    if (!proofing)
        return;
    const int proofIntent = std::clamp(xform.ProofingIntent, 0, 3);

    if (xform.Flags & XFormFlag_SoftProofing) {
        static constexpr std::uint32_t outputTags[4] = {SigOf("B2A0"), SigOf("B2A1"), SigOf("B2A2"), SigOf("B2A1")};
        static constexpr std::uint32_t previewTags[4] = {SigOf("pre0"), SigOf("pre1"), SigOf("pre2"), SigOf("pre1")};
        const std::uint32_t ownTag = outputTag;
        outputTag = outputTags[proofIntent];
        xform.ProofingPcs = Pcs_Lab;
        BuildPreview(xform.Preview, proofing.get(), proofIntent, lab);
        if (IsEmpty(xform.Preview)) {
            std::uint32_t sig = previewTags[proofIntent];
            if (!proofing->HasTag(sig) && proofIntent != Intent_Perceptual)
                sig = SigOf("pre0");
            const cLUT* tag = proofing->FindTagAs<cLUT>(sig);
            if (tag && !IsEmpty(*tag)) {
                xform.Preview = *tag;
                xform.ProofingPcs = PcsCode(*proofing);
            } else {
                if (lcCMM().isCriticalEnabled())
                    qCCritical(lcCMM, "Sorry, the proof profile has not previewing capabilities\n");
                // Without its proofing profile the transform must be the
                // plain one, output table included.
                xform.Preview = cLUT();
                xform.ProofingPcs = Pcs_None;
                outputTag = ownTag;
                proofing = SharedPtr<cProfile>();
            }
        }
    }

    if (proofing && (xform.Flags & XFormFlag_GamutCheck) && (xform.Flags & XFormFlag_NoPrecalc)) {
        xform.ProofingPcs = Pcs_Lab;
        BuildGamutCheck(xform.PcsGamutCheck, nullptr, proofing.get(), proofIntent, lab);
        if (IsEmpty(xform.PcsGamutCheck)) {
            const cLUT* tag = proofing->FindTagAs<cLUT>(SigOf("gamt"));
            if (tag && !IsEmpty(*tag)) {
                xform.PcsGamutCheck = *tag;
            } else {
                xform.PcsGamutCheck = cLUT();
                if (lcCMM().isCriticalEnabled())
                    qCCritical(lcCMM, "Sorry, the proof profile has not gamut checking capabilities\n");
            }
        }
    }
}

} // namespace Ilvex::CMM
