#pragma once

// Copy where not zero: the output takes input 1 (converted to the output's
// sample type) wherever input 2 is non-zero and keeps its own samples
// everywhere else. Input 2 is a mask of which only "zero or not" matters.
//
// Run it with applyProcessing2; the output channel must already hold the
// samples that are to survive where the mask is zero.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for the sample types of the output, input 1 and input 2
// (each -1, -2 or -3); null after a critical message in "lib.ds" for any
// other code.
BaseDataProcessing::ptr_t createDataProcessing_copy_not_zero(ChannelType out, ChannelType in1, ChannelType in2);

} // namespace Ilvex::DataStorage
