#pragma once

// Black points of profiles for black-point compensation. Every black point is
// CIE XYZ adapted to the profile's media white, except for the absolute
// colorimetric intent, whose black point stays relative to D50.

#include "cmm/math/ColorMath.h"

namespace Ilvex::CMM {

class cProfile;

// The version-4 perceptual black, relative to D50.
inline constexpr sCIEXYZ PerceptualBlackV4{0.00336f, 0.0034731f, 0.00287f};

// The black point of the profile for the intent; `lab` is the caller's Lab
// identity profile (D50), the partner of the auxiliary transforms. False
// (black (0, 0, 0)) when the profile cannot serve the intent.
bool FindBlackPoint(const cProfile& profile, int intent, const cProfile& lab, sCIEXYZ& black);

// The profile's darkest colorant converted to Lab, L clipped to 50 and a, b
// set to 0, as XYZ. False (black (0, 0, 0)) when the profile cannot serve
// the intent as input or its colour space has no black.
bool BlackPointFromDarkest(const cProfile& profile, int intent, const cProfile& lab, sCIEXYZ& black);

} // namespace Ilvex::CMM
