#pragma once

// Colour transforms between two profiles and their creation.

#include "cmm/transform/ColorFormat.h"
#include "cmm/tables/LUT.h"
#include "cmm/pipeline/PCSLink.h"
#include "cmm/profile/Profile.h"
#include "cmm/pipeline/ShaperChain.h"
#include "cmm/pipeline/ShaperMatrix.h"
#include "datastorage/base/RefCounted.h"

#include <cstdint>

namespace Ilvex::CMM {

// Rendering intents (also the proofing intent).
enum RenderingIntent : int {
    Intent_Perceptual = 0,
    Intent_RelativeColorimetric = 1,
    Intent_Saturation = 2,
    Intent_AbsoluteColorimetric = 3,
};

// Transform flags.
enum XFormFlag : int {
    XFormFlag_GamutCheck = 0x1,             // out-of-gamut pixels (proofing profile) get the alarm colour
    XFormFlag_SoftProofing = 0x2,           // show colours as the proofing device renders them
    XFormFlag_BlackPointCompensation = 0x4, // map the input black onto the output black
    XFormFlag_PreserveBlackOnly = 0x8,      // CMYK to CMYK: pure black stays pure black
    XFormFlag_PreserveBlackPlane = 0x10,    // CMYK to CMYK: keep the black plane
    XFormFlag_IgnoreInputLut = 0x20,        // use the input profile's matrix-shaper tags
    XFormFlag_IgnoreOutputLut = 0x40,       // use the output profile's matrix-shaper tags
    XFormFlag_NoPrecalc = 0x80,             // every pixel runs through the profile stages
    XFormFlag_HighResPrecalc = 0x100,
    XFormFlag_LowResPrecalc = 0x200,
    XFormFlag_NoWhiteFix = 0x400,           // keep the grid's own value at white
    XFormFlag_NoPrelinearisation = 0x800,
};

// Options of CreateTransform.
struct sXFormOptions {
    int Flags = 0;
    cProfile::ptr_t Proofing; // may be null
    int ProofingIntent = Intent_AbsoluteColorimetric;
};

// The gamut alarm colour (first four output working values).
inline constexpr std::uint16_t GamutAlarmColor[4] = {0x8FFF, 0x8FFF, 0x8FFF, 0};

// The observer adaptation state handed to the PCS links (0: not adapted).
float DefaultAdaptationState();

// A colour transform from one profile and pixel format to another. It
// computes on working pixels (16 unsigned 16-bit slots); processings unpack
// stored pixels into working pixels, call Eval and pack the result.
//
// A transform is valid when Eval is set. It is built once by CreateTransform
// and read-only afterwards (only swap exchanges its content), so one
// transform may run on several threads at once: evaluators keep their
// intermediate values on the stack.
class cXForm : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<cXForm>;
    // Per-pixel evaluator: working input pixel to working output pixel.
    using EvalFn = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* out) const;
    // A side's stage: device values to PCS values or back.
    using StageFn = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* out) const;

    cXForm();
    // Deep copy of every member (the reference count starts anew).
    cXForm(const cXForm& other);
    cXForm& operator=(const cXForm&) = delete;
    ~cXForm() override;

    // Exchanges every member but the reference count.
    void swap(cXForm& other) noexcept;

    int Flags = 0;
    // The pixel layouts; processings choose their formatters from them. A
    // caller that wants other layouts for the same transform changes these
    // before it builds the processing.
    CMMFormat InputFormat = 0;
    CMMFormat OutputFormat = 0;
    bool InputV4 = false;  // the input profile's version is at least 4.0
    bool OutputV4 = false; // the output profile's version is at least 4.0
    int Intent = -1;
    int ProofingIntent = -1;
    // The output colour space's white (zeros for spaces without end points).
    std::uint16_t OutputWhite[4] = {0, 0, 0, 0};
    std::uint32_t InputColorSpace = 0xFFFFFFFFu;
    std::uint32_t OutputColorSpace = 0xFFFFFFFFu;

    // Null marks a failed transform.
    EvalFn Eval = nullptr;
    StageFn InputStage = nullptr;
    sPcsLink Link;      // input PCS to output PCS (to the proofing PCS when proofing)
    sPcsLink ProofLink; // proofing PCS to output PCS; empty unless proofing
    StageFn OutputStage = nullptr;

    cLUT InputLut;         // copy of the input profile's table tag
    cLUT OutputLut;        // copy of the output profile's table tag
    cLUT PcsGamutCheck;    // PCS Lab -> out-of-gamut measure (without precalculation)
    cLUT Preview;          // PCS -> PCS as the proofing device renders it
    cLUT Combined;         // the precalculated pipeline, or a device link's table
    cLUT DeviceGamutCheck; // input device values -> out-of-gamut measure (with precalculation)

    sShaperMatrix InputShaper;
    sShaperMatrix OutputShaper;
    sShaperMatrix JoinedShaper;
    // Between two matrix-shaper (or gray) profiles: the precalculated curves,
    // matrix and curves that the evaluator runs instead of Combined.
    sShaperChain ShaperChain;

    int InputPcs = Pcs_None;
    int ProofingPcs = Pcs_None;
    int OutputPcs = Pcs_None;
    float AdaptationState = 0.0f;

    bool IsValid() const { return Eval != nullptr; }

    // ---- evaluators (Eval points at one of them) ----
    // Input stage, PCS link, PCS gamut check, preview, proofing link, output stage.
    void EvalDirect(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalJoinedShaper(const std::uint16_t* in, std::uint16_t* out) const;
    // Device gamut check, then the combined pipeline.
    void EvalGamutCheck(const std::uint16_t* in, std::uint16_t* out) const;
    // The combined pipeline's grid, interpolated directly.
    void EvalTrilinear(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalTetrahedral(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalCombined(const std::uint16_t* in, std::uint16_t* out) const;
    template <int Inputs, int Outputs>
    void EvalShaperChain(const std::uint16_t* in, std::uint16_t* out) const;

    // ---- stages ----
    void StageInputLut(const std::uint16_t* in, std::uint16_t* out) const;
    void StageInputShaper(const std::uint16_t* in, std::uint16_t* out) const;
    void StageOutputLut(const std::uint16_t* in, std::uint16_t* out) const;
    void StageOutputShaper(const std::uint16_t* in, std::uint16_t* out) const;

    // ---- creation steps (run by CreateTransform) ----
    // Evaluator of a precalculated transform or a device link, from Combined,
    // ShaperChain, DeviceGamutCheck and the flags.
    void ChooseEvaluator();
    // Writes the output white into the grid node at the input white unless
    // the intent (or an absolute proofing intent with a proofing profile)
    // forbids it; `proofing` tells whether a proofing profile is present.
    void FixWhite(bool proofing);
};

extern template void cXForm::EvalShaperChain<1, 1>(const std::uint16_t*, std::uint16_t*) const;
extern template void cXForm::EvalShaperChain<1, 3>(const std::uint16_t*, std::uint16_t*) const;
extern template void cXForm::EvalShaperChain<3, 1>(const std::uint16_t*, std::uint16_t*) const;
extern template void cXForm::EvalShaperChain<3, 3>(const std::uint16_t*, std::uint16_t*) const;

// Builds the transform in place (it is reset first); the result is valid
// when xform.Eval is set. Caller errors (intent above 3, null input profile,
// null output profile for a transform that is not a device link) end the
// process; profiles and formats that do not fit give a critical "lib.cmm"
// message and a transform without evaluator.
void CreateTransform(cXForm& xform, const cProfile* input, CMMFormat inputFormat, const cProfile* output,
                     CMMFormat outputFormat, int intent, sXFormOptions options);

} // namespace Ilvex::CMM
