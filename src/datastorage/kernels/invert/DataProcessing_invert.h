#pragma once

// Invert: every sample becomes its complement on its type's scale (255 - x,
// 65535 - x or 1 - x), converted to the output type on the way. Run it with
// applyProcessing1; the output may be the input's own channel at offset
// (0, 0).
//
// Blocks whose width is a multiple of 16 (full-width blocks among them) run
// the SSE2 rows of DataProcessing_invert_rows.h, all others the scalar rows.
// The two agree except for float input to an integer output, where a scaled
// value exactly halfway between two integers rounds up in the scalar rows and
// to the even neighbour in the vector rows. Float inputs outside [0, 1]
// saturate to the output range for integer outputs.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for the sample types of the output and the input (each -1,
// -2 or -3); null after the critical message "( out, in ) unsupported
// parameters type" in "lib.ds" for any other code. The parameter is not used.
BaseDataProcessing::ptr_t createDataProcessing_invert(ChannelType out, ChannelType in);

} // namespace Ilvex::DataStorage
