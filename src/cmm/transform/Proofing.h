#pragma once

// Soft proofing (showing colours as a proofing device renders them) and the
// gamut check (marking colours the proofing device cannot reproduce) of a
// transform created with a proofing profile.

#include "datastorage/base/RefCounted.h"

#include <cstdint>

namespace Ilvex::CMM {

class cXForm;
class cLUT;
class cProfile;

// Called by CreateTransform when the options carry a proofing profile.
// With soft proofing (flag 0x2) replaces the output tag candidate by the
// proofing intent's 'B2A*', sets the proofing PCS and builds the preview (or
// copies the proofing profile's 'pre*' table); a profile that gives no
// preview is dropped (proofing is reset to null, "Sorry, the proof profile
// has not previewing capabilities"). With flags 0x1 and 0x80 builds the PCS
// gamut check (or copies 'gamt'). `lab` is the Lab identity profile.
void SetupProofing(cXForm& xform, SharedPtr<cProfile>& proofing, std::uint32_t& outputTag, const cProfile* lab);

// Lab -> proofing device -> Lab, sampled into a 33-point Lab grid. P is left
// empty when either auxiliary transform cannot be built.
void BuildPreview(cLUT& P, const cProfile* proofing, int intent, const cProfile* lab);

// One-output table of how far outside the proofing device's gamut a colour
// lies (0 in gamut). Indexed by the proofing space's device values through
// `input` when input is given (used with precalculation), else by 16-bit Lab.
// P is left empty when the auxiliary transforms cannot be built.
void BuildGamutCheck(cLUT& P, const cProfile* input, const cProfile* proofing, int intent, const cProfile* lab);

// The gamut sampler's measure for one node from the DeltaE of the first round
// trip (d1), of the second (d2) and the threshold t.
std::uint16_t GamutMeasure(float d1, float d2, float t);

} // namespace Ilvex::CMM
