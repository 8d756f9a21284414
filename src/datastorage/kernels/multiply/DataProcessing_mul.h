#pragma once

// Multiply and inverse multiply of two channels, sample by sample, reading
// every sample as a fraction of its type's maximum (255, 65535, 1.0):
//
//   multiply          out = in1 x in2
//   inverse multiply  out = in1 x (max - in2), input 1 kept where input 2 is empty
//
// Run them with applyProcessing2. A typical use restricts a mask in place:
// output and input 1 are the mask channel (offset 0), input 2 the selection.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processors for the sample types of the output, input 1 and input 2
// (each -1, -2 or -3); null after a critical message in "lib.ds" for any
// other code. The parameter is not used.
BaseDataProcessing::ptr_t createDataProcessing_mul(ChannelType out, ChannelType in1, ChannelType in2);
BaseDataProcessing::ptr_t createDataProcessing_invert_mul(ChannelType out, ChannelType in1, ChannelType in2);

} // namespace Ilvex::DataStorage
