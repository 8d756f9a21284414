/*
 * Finds a black point by sending one colour through temporary transforms to Lab and keeping only
 * its lightness. FindBlackPoint picks the route: a fixed black, a round trip through the inks, or
 * the darkest colorant by way of BlackPointFromDarkest. Both zero the result first, so a failed
 * call leaves (0, 0, 0).
 */
#include "cmm/profile/BlackPoint.h"

#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/transform/XForm.h"

#include <algorithm>

namespace Ilvex::CMM {

namespace {

sXFormOptions AuxiliaryOptions()
{
    sXFormOptions o;
    // Each auxiliary transform converts a single colour, so precalculating it would not pay off.
    o.Flags = XFormFlag_NoPrecalc;
    o.ProofingIntent = Intent_AbsoluteColorimetric;
    return o;
}

// Lab with L clipped to 50 and a = b = 0, as XYZ; adapted from D50 to the
// media white unless `absolute`.
sCIEXYZ BlackFromLab(const cProfile& profile, float L, bool absolute)
{
    // A measured L of 60 is treated as 50, which bounds how light a black can be.
    const sCIELab lab{std::min(L, 50.0f), 0.0f, 0.0f};
    const sCIEXYZ xyz = LabToXYZ(lab);
    if (absolute)
        return xyz;
    sMatrix3 m;
    // If no adaptation matrix can be made, the value relative to D50 is returned.
    if (!AdaptationMatrix(m, D50XYZ, profile.mediaWhite))
        return xyz;
    return MatrixApply(m, xyz);
}

} // namespace

bool BlackPointFromDarkest(const cProfile& profile, int intent, const cProfile& lab, sCIEXYZ& black)
{
    black = sCIEXYZ{0, 0, 0};
    if (!profile.SupportsIntent(intent, 0))
        return false;
    const std::uint16_t* darkest = nullptr;
    const int n = ColorSpaceEndPoints(profile.colorSpace, nullptr, &darkest);
    if (n == 0 || !darkest)
        return false;

    cXForm xform;
    CreateTransform(xform, &profile, MakeCMMFormat(CMMSpace_Any, n, 0, CMMSample_UInt16), &lab, Formats::LabF,
                    intent, AuxiliaryOptions());
    if (!xform.IsValid())
        return false;
    // Holds up to 16 channels; only the first n are filled from the table.
    std::uint16_t in[16] = {};
    std::copy(darkest, darkest + n, in);
    float out[3] = {0, 0, 0};
    cInternalProcessing(xform).Convert(in, out, 1);

    black = BlackFromLab(profile, out[0], intent == Intent_AbsoluteColorimetric);
    return true;
}

bool FindBlackPoint(const cProfile& profile, int intent, const cProfile& lab, sCIEXYZ& black)
{
    black = sCIEXYZ{0, 0, 0};
    if (profile.IsVersion4() && (intent == Intent_Perceptual || intent == Intent_Saturation)) {
        // A matrix-shaper profile has one set of curves and colorants and no perceptual table, so
        // its black is measured colorimetrically.
        if (profile.HasMatrixShaper())
            return BlackPointFromDarkest(profile, Intent_RelativeColorimetric, lab, black);
        black = PerceptualBlackV4;
        sMatrix3 m;
        // Without an adaptation matrix the D50 constant stands.
        if (AdaptationMatrix(m, D50XYZ, profile.mediaWhite))
            black = MatrixApply(m, black);
        return true;
    }

    if (intent == Intent_RelativeColorimetric && profile.deviceClass == SigOf("prtr")
        && profile.colorSpace == SigOf("CMYK")) {
        if (!profile.SupportsIntent(Intent_Perceptual, 0))
            return false;
        // The ink the perceptual table chooses for Lab black, read back colorimetrically.
        cXForm toDevice;
        // Two steps: Lab black to CMYK by the perceptual intent, then that ink back to Lab. If it
        // reads back as L = 8, the black point is that of L = 8.
        cXForm toLab;
        CreateTransform(toDevice, &lab, Formats::LabF, &profile, Formats::CMYK16, Intent_Perceptual,
                        AuxiliaryOptions());
        CreateTransform(toLab, &profile, Formats::CMYK16, &lab, Formats::LabF, Intent_RelativeColorimetric,
                        AuxiliaryOptions());
        if (!toDevice.IsValid() || !toLab.IsValid())
            return false;
        const float labBlack[3] = {0, 0, 0};
        std::uint16_t cmyk[4] = {0, 0, 0, 0};
        float back[3] = {0, 0, 0};
        cInternalProcessing(toDevice).Convert(labBlack, cmyk, 1);
        cInternalProcessing(toLab).Convert(cmyk, back, 1);
        black = BlackFromLab(profile, back[0], false);
        return true;
    }

    // Everything else, including absolute colorimetric, is measured with the intent asked for.
    return BlackPointFromDarkest(profile, intent, lab, black);
}

} // namespace Ilvex::CMM
