#pragma once

// Dissolve: turns a coverage channel (an alpha or a mask) into a hard-edged
// noise mask. Every output sample is 0 or the output type's full value; a
// sample is kept when its coverage (input times opacity, on a 16-bit scale)
// reaches a pseudo-random threshold. The threshold depends only on the seed,
// the output tile number and the sample's place in the block the driver hands
// over, so a run is repeatable: the same input, opacity, seed and region give
// the same mask. Run it with applyProcessing1; the parameter is the opacity
// (clamped to [0, 1]).
//
// Because the pattern follows the block, a tile covered by the whole region
// gets another pattern than the same tile cut by a region edge.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for the sample types of the output and the input (each -1,
// -2 or -3) with the given pattern seed; a seed of 0 means the default
// seed 1. Null after the critical message "( out, in ) unsupported parameters
// type" in "lib.ds" for any other code.
BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolve(ChannelType out, ChannelType in, int seed = 1);

// The same with seed 1.
BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolveImpl(ChannelType out, ChannelType in);

} // namespace Ilvex::DataStorage
