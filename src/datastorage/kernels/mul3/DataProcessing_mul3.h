#pragma once

// Product of three channels, sample by sample, every sample read as a
// fraction of its type's maximum (255, 65535, 1.0):
//
//   out = in1 x in2 x in3
//
// Run it with applyProcessing3. Compositing forms a layer's effective alpha
// this way: the layer's alpha, its layer mask and its vector mask, into the
// node's working alpha channel.
//
// The product is formed in a working type chosen by the three input types
// alone: 16-bit when any input is 16-bit, else 8-bit when any is 8-bit, else
// float. Float inputs become integers on the working scale, saturating (NaN
// and values below 0 count as 0, values above 1 as full scale). A float
// output is never clamped.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for the sample types of the output and the three inputs
// (each -1, -2 or -3); null after a critical message in "lib.ds" for any
// other code. The parameter is not used.
BaseDataProcessing::ptr_t createDataProcessing_mul3(ChannelType out, ChannelType in1, ChannelType in2,
                                                    ChannelType in3);

} // namespace Ilvex::DataStorage
