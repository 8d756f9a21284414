#pragma once

// Profiles the engine builds in code (RGB and gray displays, sRGB, the XYZ
// and Lab identities) or takes from its compiled-in CMYK press profile, and
// the names of white points used in their descriptions.

#include "cmm/profile/Profile.h"

namespace Ilvex::CMM {

struct sToneCurve;

// The copyright text of every built-in profile.
QString BuiltinCopyright();

// A display RGB profile: 'wtpt' from the white, colorants (adapted to D50)
// from white and primaries, 'chrm' from the primaries, the three curves
// (red, green, blue) as TRCs. Any argument may be null. Null result when the
// white or the primaries are not usable (no XYZ, singular, not finite).
cProfile::ptr_t CreateRGBProfile(const sCIExyY* white, const sChromaticity* primaries, const sToneCurve* curves);
cProfile::ptr_t CreateSRGBProfile();
// A gray display profile with 'kTRC' from the curve; null for an unusable white.
cProfile::ptr_t CreateGrayProfile(const sCIExyY* white, const sToneCurve* curve);
// Abstract identity profiles: XYZ to XYZ, and Lab to Lab (with 'wtpt' of the
// white when one is given).
cProfile::ptr_t CreateXYZProfile();
cProfile::ptr_t CreateLabProfile(const sCIExyY* white);
// The compiled-in CMYK press profile (":/profile/cmyk.icc"); null when it
// cannot be read.
cProfile::ptr_t CreateCMYKProfile();

// "D65 (daylight)", "CIE illuminant A", "CIE illuminant C", "D40".."D149",
// else the correlated colour temperature ("5003K"), else empty.
QString WhitePointName(const sCIExyY& white);

} // namespace Ilvex::CMM
