/*
 * Builds colour transforms between two profiles and evaluates them pixel by pixel. CreateTransform
 * drives the build in a fixed order: it resets the transform, checks profiles and formats, picks
 * the table tags, prepares proofing, builds the input and output stages, and joins them with PCS
 * links, whose PCS codes the stages may have changed. Unless precalculation is switched off, the
 * result is then condensed into the grid in Combined, and ChooseEvaluator picks the quickest
 * evaluator that fits. Eval doubles as the success mark, so a creation step that fails leaves it
 * null or sets it back to null.
 */
#include "cmm/transform/XForm.h"

#include "cmm/profile/BlackPoint.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/Logging.h"
#include "cmm/pipeline/Precalc.h"
#include "cmm/pipeline/ShaperChainEval.h"
#include "cmm/math/InterpolationKernels.h"
#include "cmm/transform/Proofing.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Ilvex::CMM {

namespace {

// Indexed by intent. Absolute colorimetric (3) shares the tables of relative colorimetric (1); the
// difference between the two is made later by the absolute flag that BuildLinks hands to
// BuildPcsLink.
constexpr std::uint32_t kA2B[4] = {SigOf("A2B0"), SigOf("A2B1"), SigOf("A2B2"), SigOf("A2B1")};
constexpr std::uint32_t kB2A[4] = {SigOf("B2A0"), SigOf("B2A1"), SigOf("B2A2"), SigOf("B2A1")};

// Doubles as the test for whether an optional step such as Preview, PcsGamutCheck or
// DeviceGamutCheck is present at all.
bool IsEmptyLut(const cLUT& lut)
{
    return !lut.HasEvaluator() || lut.inputs == 0 || lut.outputs == 0;
}

// A copy of the profile's table tag; false when it is missing or empty.
bool CopyTable(const cProfile& p, std::uint32_t sig, cLUT& out)
{
    const cLUT* table = p.FindTagAs<cLUT>(sig);
    if (!table || IsEmptyLut(*table))
        return false;
    // Copied first and swapped in last, so `out` keeps its content when the tag is missing. The
    // transform changes the interpolation of its own table later, which must not reach the
    // profile's table.
    cLUT copy(*table);
    out.swap(copy);
    return true;
}

// An unknown PCS is logged but does not stop the creation; the side is then treated as XYZ.
int PcsCodeOf(const cProfile& p)
{
    if (p.pcs == SigOf("XYZ "))
        return Pcs_XYZ;
    if (p.pcs == SigOf("Lab "))
        return Pcs_Lab;
    qCCritical(lcCMM(), "Invalid PCS\n");
    return Pcs_XYZ;
}

// Spaces whose neutral axis runs along the cube's diagonal, which the tetrahedral split follows;
// CreateTransform and CreateDeviceLink switch to tetrahedral interpolation for them.
bool IsRgbLike(std::uint32_t space)
{
    return space == SigOf("RGB ") || space == SigOf("CMY ");
}

// Looks at the three PCS values only. EvalDirect takes this result of a link as white and skips
// the remaining steps.
bool AllFull(const std::uint16_t v[3])
{
    return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF;
}

// Exact comparison without tolerance: black point compensation is dropped only when both blacks
// are identical and there is nothing to scale.
bool SameXYZ(const sCIEXYZ& a, const sCIEXYZ& b)
{
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// The PCS code comes from the caller and not from the profile, because a side that runs on
// matrix-shaper tags works in XYZ even if its profile names Lab. The black set here is a starting
// value that BuildLinks replaces when it searches the black points.
sPcsSide SideOf(const cProfile& p, int pcs)
{
    sPcsSide s;
    s.pcs = pcs;
    s.black = p.mediaBlack;
    s.mediaWhite = p.mediaWhite;
    s.illuminant = p.illuminant;
    p.GetChad(s.chad);
    return s;
}

// Lab profile with the D50 white; CreateTransform lends it to the proofing setup, the black point
// search, black preservation and the gamut check.
cProfile::ptr_t CreateD50LabProfile()
{
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    return CreateLabProfile(&d50);
}

} // namespace

float DefaultAdaptationState()
{
    return 0.0f;
}

// ---- life cycle --------------------------------------------------------------------

cXForm::cXForm() : AdaptationState(DefaultAdaptationState()) {}

// Eval and the stages are pointers to members, not bound to an object, so the copied pointers work
// on the copy's own tables. A new member has to be added to this list as well as to swap.
cXForm::cXForm(const cXForm& other)
    : RefCounted<MultiThreadedLocks>(other),
      Flags(other.Flags),
      InputFormat(other.InputFormat),
      OutputFormat(other.OutputFormat),
      InputV4(other.InputV4),
      OutputV4(other.OutputV4),
      Intent(other.Intent),
      ProofingIntent(other.ProofingIntent),
      InputColorSpace(other.InputColorSpace),
      OutputColorSpace(other.OutputColorSpace),
      Eval(other.Eval),
      InputStage(other.InputStage),
      Link(other.Link),
      ProofLink(other.ProofLink),
      OutputStage(other.OutputStage),
      InputLut(other.InputLut),
      OutputLut(other.OutputLut),
      PcsGamutCheck(other.PcsGamutCheck),
      Preview(other.Preview),
      Combined(other.Combined),
      DeviceGamutCheck(other.DeviceGamutCheck),
      InputShaper(other.InputShaper),
      OutputShaper(other.OutputShaper),
      JoinedShaper(other.JoinedShaper),
      ShaperChain(other.ShaperChain),
      InputPcs(other.InputPcs),
      ProofingPcs(other.ProofingPcs),
      OutputPcs(other.OutputPcs),
      AdaptationState(other.AdaptationState)
{
    // Arrays cannot be copied from another array in the initialiser list, hence this one in the
    // body.
    std::copy(other.OutputWhite, other.OutputWhite + 4, OutputWhite);
}

cXForm::~cXForm()
{
    Eval = nullptr;
}

// CreateTransform resets a transform by swapping it with a fresh one, so a member forgotten here
// would carry its old value into the next build.
void cXForm::swap(cXForm& o) noexcept
{
    using std::swap;
    swap(Flags, o.Flags);
    swap(InputFormat, o.InputFormat);
    swap(OutputFormat, o.OutputFormat);
    swap(InputV4, o.InputV4);
    swap(OutputV4, o.OutputV4);
    swap(Intent, o.Intent);
    swap(ProofingIntent, o.ProofingIntent);
    swap(OutputWhite, o.OutputWhite);
    swap(InputColorSpace, o.InputColorSpace);
    swap(OutputColorSpace, o.OutputColorSpace);
    swap(Eval, o.Eval);
    swap(InputStage, o.InputStage);
    swap(Link, o.Link);
    swap(ProofLink, o.ProofLink);
    swap(OutputStage, o.OutputStage);
    InputLut.swap(o.InputLut);
    OutputLut.swap(o.OutputLut);
    PcsGamutCheck.swap(o.PcsGamutCheck);
    Preview.swap(o.Preview);
    Combined.swap(o.Combined);
    DeviceGamutCheck.swap(o.DeviceGamutCheck);
    InputShaper.swap(o.InputShaper);
    OutputShaper.swap(o.OutputShaper);
    JoinedShaper.swap(o.JoinedShaper);
    swap(ShaperChain, o.ShaperChain);
    swap(InputPcs, o.InputPcs);
    swap(ProofingPcs, o.ProofingPcs);
    swap(OutputPcs, o.OutputPcs);
    swap(AdaptationState, o.AdaptationState);
}

// ---- stages ------------------------------------------------------------------------

void cXForm::StageInputLut(const std::uint16_t* in, std::uint16_t* out) const
{
    InputLut.Eval16(in, out);
}

void cXForm::StageInputShaper(const std::uint16_t* in, std::uint16_t* out) const
{
    InputShaper.Eval(in, out);
}

void cXForm::StageOutputLut(const std::uint16_t* in, std::uint16_t* out) const
{
    OutputLut.Eval16(in, out);
}

void cXForm::StageOutputShaper(const std::uint16_t* in, std::uint16_t* out) const
{
    OutputShaper.Eval(in, out);
}

// ---- evaluators --------------------------------------------------------------------

void cXForm::EvalDirect(const std::uint16_t* in, std::uint16_t* out) const
{
    // Whole working pixels: a table of a corrupt profile may read or write
    // more than three PCS values.
    std::uint16_t a[16] = {};
    std::uint16_t b[16] = {};
    (this->*InputStage)(in, a);
    // `cur` holds the latest values and `spare` is where the next step writes. Each step that runs
    // swaps the two, so no step reads and writes the same buffer and an absent step simply leaves
    // `cur` as it is.
    std::uint16_t* cur = a;
    std::uint16_t* spare = b;

    if (Link.IsPresent()) {
        Link.Eval(cur, spare);
        // White goes straight to the output space's white, past the gamut check, the preview and
        // the output stage, so rounding there cannot tint it. Four values are written whatever the
        // channel count; working pixels have room for them.
        if (AllFull(spare)) {
            std::copy(OutputWhite, OutputWhite + 4, out);
            return;
        }
        std::swap(cur, spare);
    }
    if (!IsEmptyLut(PcsGamutCheck)) {
        // The check reads the colour before Preview changes it, since afterwards it would already
        // be a colour the proofing device can render. Any nonzero first value counts as out of
        // gamut.
        std::uint16_t g[16] = {};
        PcsGamutCheck.Eval16(cur, g);
        if (g[0] != 0) {
            std::copy(GamutAlarmColor, GamutAlarmColor + 4, out);
            return;
        }
    }
    if (!IsEmptyLut(Preview)) {
        Preview.Eval16(cur, spare);
        std::swap(cur, spare);
    }
    if (ProofLink.IsPresent()) {
        ProofLink.Eval(cur, spare);
        // The same white shortcut for the second link, this time after the gamut check and the
        // preview have run.
        if (AllFull(spare)) {
            std::copy(OutputWhite, OutputWhite + 4, out);
            return;
        }
        std::swap(cur, spare);
    }
    (this->*OutputStage)(cur, out);
}

void cXForm::EvalJoinedShaper(const std::uint16_t* in, std::uint16_t* out) const
{
    JoinedShaper.Eval(in, out);
}

// Both tables are indexed by the input device values, so the check needs no PCS values and the
// combined pipeline runs only for pixels that pass.
void cXForm::EvalGamutCheck(const std::uint16_t* in, std::uint16_t* out) const
{
    std::uint16_t g[16] = {};
    DeviceGamutCheck.Eval16(in, g);
    if (g[0] != 0) {
        std::copy(GamutAlarmColor, GamutAlarmColor + 4, out);
        return;
    }
    Combined.Eval16(in, out);
}

// Reads the grid without going through Combined.Eval16, which is correct only while Combined
// consists of nothing but its grid; ChooseEvaluator checks that. Three and four outputs get
// kernels with a fixed channel count, other counts the general function.
void cXForm::EvalTrilinear(const std::uint16_t* in, std::uint16_t* out) const
{
    const CLutParams& p = Combined.gridParams;
    if (p.outputs == 3)
        Kernels::InterpTrilinear<3>(p, in, out, Combined.grid.data());
    else if (p.outputs == 4)
        Kernels::InterpTrilinear<4>(p, in, out, Combined.grid.data());
    else
        InterpTrilinear16(p, in, out, Combined.grid.data());
}

// Counterpart of EvalTrilinear with the same precondition; the kernel must match the interpolator
// that Combined was set to, or results would differ from Combined.Eval16.
void cXForm::EvalTetrahedral(const std::uint16_t* in, std::uint16_t* out) const
{
    const CLutParams& p = Combined.gridParams;
    if (p.outputs == 3)
        Kernels::InterpTetrahedral<3>(p, in, out, Combined.grid.data());
    else if (p.outputs == 4)
        Kernels::InterpTetrahedral<4>(p, in, out, Combined.grid.data());
    else
        InterpTetrahedral16(p, in, out, Combined.grid.data());
}

void cXForm::EvalCombined(const std::uint16_t* in, std::uint16_t* out) const
{
    Combined.Eval16(in, out);
}

// Inputs and Outputs are channel counts fixed at compile time, 1 for gray and 3 for RGB.
template <int Inputs, int Outputs>
void cXForm::EvalShaperChain(const std::uint16_t* in, std::uint16_t* out) const
{
    ShaperChain.EvalT<Inputs, Outputs>(in, out);
}

// The header declares these four as extern templates, so their code has to be generated here. They
// are also the four combinations ChooseEvaluator can pick.
template void cXForm::EvalShaperChain<1, 1>(const std::uint16_t*, std::uint16_t*) const;
template void cXForm::EvalShaperChain<1, 3>(const std::uint16_t*, std::uint16_t*) const;
template void cXForm::EvalShaperChain<3, 1>(const std::uint16_t*, std::uint16_t*) const;
template void cXForm::EvalShaperChain<3, 3>(const std::uint16_t*, std::uint16_t*) const;

// ---- creation steps ----------------------------------------------------------------

void cXForm::ChooseEvaluator()
{
    // Comes first because the evaluators below know nothing of the gamut check; picking one of
    // them would silently drop the alarm colour.
    if ((Flags & XFormFlag_GamutCheck) && !IsEmptyLut(DeviceGamutCheck)) {
        Eval = &cXForm::EvalGamutCheck;
        return;
    }
    // Preferred to Combined, which is filled as well. A count other than 1 is taken as 3, which
    // holds because the chain is built only between RGB and GRAY spaces.
    if (ShaperChain.IsValid()) {
        const bool grayIn = ShaperChain.inputs == 1, grayOut = ShaperChain.outputs == 1;
        Eval = grayIn ? (grayOut ? &cXForm::EvalShaperChain<1, 1> : &cXForm::EvalShaperChain<1, 3>)
                      : (grayOut ? &cXForm::EvalShaperChain<3, 1> : &cXForm::EvalShaperChain<3, 3>);
        return;
    }
    // The direct grid evaluators are taken only when the table has no step besides its grid and
    // its interpolator is one of the two they reproduce. Everything else goes through
    // Combined.Eval16.
    if (Combined.evaluator() == &cLUT::EvalGridOnly) {
        if (Combined.interpolator == &InterpTrilinear16) {
            Eval = &cXForm::EvalTrilinear;
            return;
        }
        if (Combined.interpolator == &InterpTetrahedral16) {
            Eval = &cXForm::EvalTetrahedral;
            return;
        }
    }
    Eval = &cXForm::EvalCombined;
}

void cXForm::FixWhite(bool proofing)
{
    // An absolute intent reproduces the tint of the medium's white, so forcing the node to the
    // plain output white would undo it.
    if (IsEmptyLut(Combined) || Intent == Intent_AbsoluteColorimetric)
        return;
    if (proofing && ProofingIntent == Intent_AbsoluteColorimetric)
        return;
    const std::uint16_t* whiteIn = nullptr;
    const std::uint16_t* whiteOut = nullptr;
    const int nIn = ColorSpaceEndPoints(InputColorSpace, &whiteIn, nullptr);
    const int nOut = ColorSpaceEndPoints(OutputColorSpace, &whiteOut, nullptr);
    // Colour spaces without end points have no known white to write, and the grid stays as
    // computed.
    if (nIn == 0 || nOut == 0 || !whiteIn || !whiteOut)
        return;
    Combined.PatchNode(whiteIn, whiteOut, nOut, nIn);
}

// ---- CreateTransform ---------------------------------------------------------------

namespace {

// Builds a transform from a profile that already holds the whole pipeline in one table. There are
// no stages and no PCS links, and the profile's `pcs` field names the output device space. Each
// early return leaves Eval null, as the reset in CreateTransform set it.
void CreateDeviceLink(cXForm& x, const cProfile& link, const cProfile* output, const sXFormOptions& options)
{
    // A format whose colour space is 0 does not state one and is accepted; otherwise it has to
    // agree with the profile.
    if (FormatColorSpace(x.InputFormat) != 0 && FormatColorSpace(x.InputFormat) != ColorSpaceCode(link.colorSpace)) {
        qCCritical(lcCMM(), "Device link is operating on wrong colorspace on input\n");
        return;
    }
    if (FormatColorSpace(x.OutputFormat) != 0 && FormatColorSpace(x.OutputFormat) != ColorSpaceCode(link.pcs)) {
        qCCritical(lcCMM(), "Device link is operating on wrong colorspace on output\n");
        return;
    }
    // A proofing or output profile is reported but otherwise ignored, and the creation goes on.
    if (options.Proofing)
        qCCritical(lcCMM(), "Proofing not supported on device link transforms\n");
    if (output)
        qCCritical(lcCMM(), "Output Profile profile should be nullptr, since this is a device-link transform\n");

    cLUT table;
    if (!CopyTable(link, SigOf("A2B0"), table)) {
        qCCritical(lcCMM(), "Noncompliant device-link profile\n");
        return;
    }
    x.Combined.swap(table);
    x.InputPcs = x.ProofingPcs = x.OutputPcs = Pcs_None;
    x.InputColorSpace = link.colorSpace;
    x.OutputColorSpace = link.pcs;
    x.InputV4 = x.OutputV4 = link.IsVersion4();
    const std::uint16_t* white = nullptr;
    const int n = ColorSpaceEndPoints(x.OutputColorSpace, &white, nullptr);
    // Slots beyond the space's channels become 0: with three channels, slots 0 to 2 take the white
    // and slot 3 is 0.
    for (int i = 0; i < 4; ++i)
        x.OutputWhite[i] = i < n && white ? white[i] : 0;
    // Has to precede ChooseEvaluator, which reads the interpolator to choose between the trilinear
    // and the tetrahedral kernel.
    if (IsRgbLike(x.InputColorSpace))
        x.Combined.SetTetrahedral(true);
    x.ChooseEvaluator();
}

// Input stage, output stage or the joined stage; false (message logged) on failure.
bool BuildStages(cXForm& x, const cProfile& input, const cProfile& output, std::uint32_t inTag,
                 std::uint32_t outTag, bool proofing)
{
    // Two RGB matrix-shaper sides can be merged into a single stage when nothing has to happen
    // between them. Proofing, the absolute intent and requested black point compensation all need
    // a separate step in the PCS, so they rule this out.
    if (inTag == 0 && outTag == 0 && !proofing && x.Intent != Intent_AbsoluteColorimetric
        && x.InputColorSpace == SigOf("RGB ") && x.OutputColorSpace == SigOf("RGB ")
        && !(x.Flags & XFormFlag_BlackPointCompensation)) {
        // Replaces the EvalDirect set by CreateTransform; if the joined shaper turns out invalid,
        // the caller clears Eval again.
        x.Eval = &cXForm::EvalJoinedShaper;
        x.JoinedShaper = BuildJoinedShaper(input, output);
        if (!x.JoinedShaper.IsValid()) {
            qCCritical(lcCMM(), "Unable to smelt shaper-matrix, required tags missing");
            return false;
        }
        // EvalJoinedShaper never reads Link, but BuildLinks still runs afterwards, and the XYZ
        // step it yields is needed for the shaper chain.
        x.InputPcs = x.OutputPcs = Pcs_XYZ;
        return true;
    }

    // A tag of 0 stands for the matrix-shaper tags. Their result is XYZ, so InputPcs is
    // overwritten whatever PCS the profile names; BuildLinks then joins the sides by the new code.
    if (inTag == 0) {
        x.InputShaper = BuildInputShaper(input);
        if (!x.InputShaper.IsValid()) {
            qCCritical(lcCMM(), "Profile is unsuitable for input");
            return false;
        }
        x.InputStage = &cXForm::StageInputShaper;
        x.InputPcs = Pcs_XYZ;
    } else {
        if (!CopyTable(input, inTag, x.InputLut)) {
            qCCritical(lcCMM(), "Profile is unsuitable for input");
            return false;
        }
        // The input grid is indexed by Lab here, so it is kept trilinear for the reason given at
        // the output table below.
        if (x.InputColorSpace == SigOf("Lab "))
            x.InputLut.SetTetrahedral(false);
        x.InputStage = &cXForm::StageInputLut;
    }

    // Mirrors the input side: without a table the output runs on matrix-shaper tags and expects
    // XYZ, otherwise it takes the PCS of its profile.
    if (outTag == 0) {
        x.OutputShaper = BuildOutputShaper(output);
        if (!x.OutputShaper.IsValid()) {
            qCCritical(lcCMM(), "Profile is unsuitable for output");
            return false;
        }
        x.OutputStage = &cXForm::StageOutputShaper;
        x.OutputPcs = Pcs_XYZ;
    } else {
        if (!CopyTable(output, outTag, x.OutputLut)) {
            qCCritical(lcCMM(), "Profile is unsuitable for output");
            return false;
        }
        // A grid indexed by Lab is interpolated trilinearly: the tetrahedral
        // split follows the cube's diagonal, which in Lab is not the neutral
        // axis, and bends greys and steep gamut-mapping regions.
        if (x.OutputPcs == Pcs_Lab)
            x.OutputLut.SetTetrahedral(false);
        x.OutputStage = &cXForm::StageOutputLut;
    }
    return true;
}

// `step` receives the unrounded XYZ-to-XYZ step of the link without proofing.
void BuildLinks(cXForm& x, const cProfile& input, const cProfile& output, const cProfile* proofing,
                const cProfile& lab, sXYZStep& step)
{
    const int intent = x.Intent;
    // InputPcs and OutputPcs must be final here, so this runs after BuildStages.
    sPcsSide in = SideOf(input, x.InputPcs);
    sPcsSide out = SideOf(output, x.OutputPcs);
    // A proofing profile alone is not enough: without a preview or gamut table there is nothing to
    // do in the proofing PCS, and one link leads directly to the output.
    const bool proofed = proofing && (!IsEmptyLut(x.Preview) || !IsEmptyLut(x.PcsGamutCheck));

    if (!proofed) {
        bool bpc = (x.Flags & XFormFlag_BlackPointCompensation) != 0;
        // With a version 4 profile on either side, perceptual and saturation compensate the black
        // point even when the flag is not set.
        if ((intent == Intent_Perceptual || intent == Intent_Saturation) && (x.InputV4 || x.OutputV4))
            bpc = true;
        // Placed after the other rules so that it wins: with intent 3 compensation stays off even
        // if the caller asked for it.
        if (intent == Intent_AbsoluteColorimetric)
            bpc = false;
        if (bpc && input.deviceClass != SigOf("link") && output.deviceClass != SigOf("link")) {
            FindBlackPoint(input, intent, lab, in.black);
            FindBlackPoint(output, intent, lab, out.black);
            if (SameXYZ(in.black, out.black))
                bpc = false;
        }
        BuildPcsLink(x.Link, intent == Intent_AbsoluteColorimetric, in, x.AdaptationState, out, bpc, &step);
        // An empty ProofLink makes EvalDirect skip the second link.
        x.ProofLink = sPcsLink();
        return;
    }

    // Two links: input to proofing device with the transform's intent, then proofing device to
    // output with the proofing intent. Compensation is applied in the first one only, and only on
    // request.
    sPcsSide proof = SideOf(*proofing, x.ProofingPcs);
    bool bpc = false;
    if (x.Flags & XFormFlag_BlackPointCompensation) {
        FindBlackPoint(*proofing, intent, lab, proof.black);
        FindBlackPoint(input, intent, lab, in.black);
        FindBlackPoint(output, intent, lab, out.black);
        bpc = !SameXYZ(in.black, proof.black);
    }
    BuildPcsLink(x.Link, intent == Intent_AbsoluteColorimetric, in, x.AdaptationState, proof, bpc);
    BuildPcsLink(x.ProofLink, x.ProofingIntent == Intent_AbsoluteColorimetric, proof, 0.0f, out, false);
}

// Whether the transform runs matrix-shaper stages on both sides (or the
// joined stage) with at most an XYZ-to-XYZ step between them and nothing of
// proofing: what the shaper chain reproduces.
bool UsesShaperStagesOnly(const cXForm& x, const cProfile* proofing)
{
    // Each of these would be lost in the shaper chain, which knows only curves and one matrix
    // step.
    if (proofing || x.ProofLink.IsPresent() || !IsEmptyLut(x.Preview) || !IsEmptyLut(x.PcsGamutCheck))
        return false;
    const auto graySpaceOrRgb = [](std::uint32_t s) { return s == SigOf("RGB ") || s == SigOf("GRAY"); };
    if (!graySpaceOrRgb(x.InputColorSpace) || !graySpaceOrRgb(x.OutputColorSpace))
        return false;
    if (x.Eval == &cXForm::EvalJoinedShaper)
        return true;
    // The stages are recognised by comparing member pointers. A link is allowed only in its
    // XYZ-to-XYZ form, since that is the step BuildLinks hands over.
    return x.Eval == &cXForm::EvalDirect && x.InputStage == &cXForm::StageInputShaper
           && x.OutputStage == &cXForm::StageOutputShaper
           && (!x.Link.IsPresent() || x.Link.evaluator == &sPcsLink::PcsXYZToXYZ);
}

} // namespace

void CreateTransform(cXForm& x, const cProfile* input, CMMFormat inputFormat, const cProfile* output,
                     CMMFormat outputFormat, int intent, sXFormOptions options)
{
    {
        // Swapping with a default object resets every member in one go, and the old content is
        // destroyed at the end of the block. This includes AdaptationState, so a value set before
        // the call does not survive it.
        cXForm fresh;
        x.swap(fresh);
    }
    x.Flags = options.Flags;
    x.InputFormat = inputFormat;
    x.OutputFormat = outputFormat;
    x.Intent = intent;
    x.ProofingIntent = options.ProofingIntent;

    // The cast also catches negative values: -1 becomes 4294967295 and fails the test. The intent
    // indexes the tag tables below, so it has to be checked before them.
    if (unsigned(intent) > 3u || unsigned(options.ProofingIntent) > 3u)
        qFatal("CreateTransform: intent mismatch\n");
    if (!input)
        qFatal("Input profile cannot be nullptr!\n");

    // Handled before the output profile is looked at, because a device link needs none and may
    // come with a null pointer.
    if (input->deviceClass == SigOf("link")) {
        CreateDeviceLink(x, *input, output, options);
        return;
    }
    if (input->deviceClass == SigOf("nmcl")) {
        qCCritical(lcCMM(), "Named color not supported\n");
        return;
    }
    if (FormatColorSpace(inputFormat) != 0 && FormatColorSpace(inputFormat) != ColorSpaceCode(input->colorSpace)) {
        qCCritical(lcCMM(), "Input profile is operating on wrong colorspace\n");
        return;
    }
    x.InputColorSpace = input->colorSpace;

    if (!output)
        qFatal("Output profile cannot be null!\n");
    if (output->deviceClass == SigOf("nmcl")) {
        qCCritical(lcCMM(), "Named color profiles are not supported as output\n");
        return;
    }
    if (FormatColorSpace(outputFormat) != 0
        && FormatColorSpace(outputFormat) != ColorSpaceCode(output->colorSpace)) {
        qCCritical(lcCMM(), "Output profile is operating on wrong colorspace\n");
        return;
    }
    x.OutputColorSpace = output->colorSpace;
    {
        const std::uint16_t* white = nullptr;
        const int n = ColorSpaceEndPoints(x.OutputColorSpace, &white, nullptr);
        for (int i = 0; i < 4; ++i)
            x.OutputWhite[i] = i < n && white ? white[i] : 0;
    }

    // The major version sits in the top byte: 0x04000000 is above the limit and counts as version
    // 4, 0x02400000 does not.
    x.InputV4 = input->version > 0x03FFFFFFu;
    x.OutputV4 = output->version > 0x03FFFFFFu;
    x.InputPcs = PcsCodeOf(*input);
    x.OutputPcs = PcsCodeOf(*output);

    // Without the intent's own table, A2B0 serves as the general one; 0 means that BuildStages
    // uses the matrix-shaper tags.
    std::uint32_t inTag = kA2B[intent];
    if (!input->HasTag(inTag))
        inTag = input->HasTag(SigOf("A2B0")) ? SigOf("A2B0") : 0;
    std::uint32_t outCandidate = kB2A[intent];

    const cProfile::ptr_t lab = CreateD50LabProfile();
    if (!lab) {
        qCCritical(lcCMM(), "Cannot create the Lab identity profile\n");
        return;
    }

    // Has to come before BuildLinks, which looks at Preview and PcsGamutCheck to tell whether
    // proofing applies.
    if (options.Proofing)
        SetupProofing(x, options.Proofing, outCandidate, lab.get());
    const cProfile* proofing = options.Proofing.get();

    if (x.Flags & XFormFlag_IgnoreInputLut)
        inTag = 0;
    // The same fallback as on the input side: a saturation transform to a profile that holds only
    // B2A0 uses B2A0. An abstract profile maps PCS to PCS, so its A2B0 table can serve as the
    // output side.
    std::uint32_t outTag = 0;
    if (!(x.Flags & XFormFlag_IgnoreOutputLut)) {
        if (output->HasTag(outCandidate))
            outTag = outCandidate;
        else if (output->HasTag(SigOf("B2A0")))
            outTag = SigOf("B2A0");
        else if (output->deviceClass == SigOf("abst") && output->HasTag(SigOf("A2B0")))
            outTag = SigOf("A2B0");
    }

    // Set before BuildStages, which may replace it with the joined evaluator.
    x.Eval = &cXForm::EvalDirect;
    if (!BuildStages(x, *input, *output, inTag, outTag, proofing != nullptr)) {
        x.Eval = nullptr;
        return;
    }
    // Filled only when there is no proofing, which is enough because the shaper chain is not built
    // with a proofing profile.
    sXYZStep step;
    BuildLinks(x, *input, *output, proofing, *lab, step);

    // Eval stays at EvalDirect or EvalJoinedShaper, so every step built so far runs for each
    // pixel.
    if (x.Flags & XFormFlag_NoPrecalc)
        return;

    // Two matrix-shaper profiles: curves, one matrix and curves evaluated per
    // pixel instead of the grid, which bends the steep start of gamma curves
    // and the clipping boundary by several output levels. The grid is still
    // made below, so that the transform's combined pipeline stays what it is
    // for every other pair.
    if (UsesShaperStagesOnly(x, proofing))
        BuildShaperChain(x.ShaperChain, *input, *output, step);

    // The new table is built in a local and moved into Combined only when it is complete. If black
    // preservation does not apply or leaves it empty, the ordinary precalculation fills it.
    cLUT P;
    if (x.InputColorSpace == SigOf("CMYK") && x.OutputColorSpace == SigOf("CMYK")
        && (x.Flags & (XFormFlag_PreserveBlackOnly | XFormFlag_PreserveBlackPlane)))
        PreserveBlack(x, P, input, output, lab.get());
    if (IsEmptyLut(P))
        Precalculate(x, P, x.Flags);
    if (proofing && (x.Flags & XFormFlag_GamutCheck))
        BuildGamutCheck(x.DeviceGamutCheck, input, proofing, intent, lab.get());
    if (IsEmptyLut(P)) {
        x.Eval = nullptr;
        qCCritical(lcCMM(), "Cannot precalculate %d->%d channels transform!\n", FormatChannels(inputFormat),
                   FormatChannels(outputFormat));
        return;
    }
    // Chosen while the table is still local, and in any case before ChooseEvaluator looks at the
    // interpolator.
    if (IsRgbLike(x.InputColorSpace))
        P.SetTetrahedral(true);
    x.Combined.swap(P);
    // FixWhite patches Combined, so the table must have been swapped in before this point.
    if (intent != Intent_AbsoluteColorimetric && !(x.Flags & XFormFlag_NoWhiteFix)) {
        x.FixWhite(proofing != nullptr);
        // The same fix for the chain: input white gives the output white.
        x.ShaperChain.fixWhite = true;
        // With a single output channel all three entries repeat OutputWhite[0]; with three, each
        // channel gets its own white.
        for (int c = 0; c < 3; ++c)
            x.ShaperChain.white[c] = x.OutputWhite[x.ShaperChain.outputs == 1 ? 0 : c];
    }
    // Comes last because it reads Combined, the shaper chain and the device gamut check, which are
    // all final only now.
    x.ChooseEvaluator();
}

} // namespace Ilvex::CMM
