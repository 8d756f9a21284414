#pragma once

// Mask to selection: combines a mask (input 2) into a selection (input 1),
// both read as coverage fractions, by one of four modes:
//   0, 1  union          a + b - a*b
//   2     subtraction    a - a*b
//   3     intersection   a*b
// The output may be input 1's own channel at offset (0, 0).

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for a mode and the sample types of the output, input 1 and
// input 2 (each -1, -2 or -3). A type code outside these, or a mode outside
// 0..3, gives null after the critical message
// "( out, in1, in2 ) unsupported parameters type" in "lib.ds".
BaseDataProcessing::ptr_t createDataProcessing_ApplyMaskToSelection(int mode, ChannelType out, ChannelType in1,
                                                                    ChannelType in2);

} // namespace Ilvex::DataStorage
