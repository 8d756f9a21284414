#pragma once

// Precalculation of a transform into one grid table, the prelinearisation
// curves in front of that grid, and the black-preserving CMYK-to-CMYK grid.
// CreateTransform calls these after the stages and PCS links are built.

#include <cstdint>

namespace Ilvex::CMM {

class cXForm;
class cLUT;
class cProfile;
class cInternalProcessing;

// Grid points of a precalculated table for an input colour space (ICC
// signature) and the transform flags: high resolution (0x100) 7/23/49/49,
// low resolution (0x200) 6/17/33/17, default 7/17/33/33 for more than four
// / four / one / any other channel count.
int PrecalcGridPoints(std::uint32_t inputColorSpace, int flags);

// Resamples the transform through its current evaluator (the direct or the
// joined shaper-matrix one) into P: a grid of PrecalcGridPoints points with
// the input space's channel count as inputs and the output space's as
// outputs, with prelinearisation curves unless flag 0x800 is set. The
// transform's PCS gamut check is set aside while sampling, so the grid never
// holds the alarm colour; its format codes are changed for the sampling and
// restored. P is left empty (no evaluator) when sampling fails.
void Precalculate(cXForm& xform, cLUT& P, int flags);

// Installs input curves on P that put its grid nodes evenly in the
// linearised values of the chain processings[0] -> ... -> processings[count-1]:
// the Lab curves for Lab to non-Lab, sampled and straightened curves for
// gray/RGB to gray/RGB when they are ascending, full range and not already
// nearly linear; nothing otherwise.
void Prelinearise(cLUT& P, const cInternalProcessing* const* processings, int count);

// For CMYK to CMYK with flag 0x8 (black only) or 0x10 (black plane): fills P
// with a 4-in/4-out grid in which pure-black input stays pure black (on the
// output black that reproduces the input black's lightness). Leaves P
// untouched (empty) when the output profile lacks the intent's device-to-PCS
// table or the black curve is not usable; the ordinary precalculation then
// follows. `lab` is the Lab identity profile.
void PreserveBlack(cXForm& xform, cLUT& P, const cProfile* input, const cProfile* output, const cProfile* lab);

} // namespace Ilvex::CMM
