#pragma once

// Mix of two images that carry their own alpha, under a mask scaled by an
// opacity, weighting each colour by its alpha. Per sample, with
// t = mask x opacity:
//
//   out = (x1 a1 (1 - t) + x2 a2 t) / (a1 (1 - t) + a2 t)
//
// This is the colour half of mixing two images through a mask; the alpha
// half, a1 (1 - t) + a2 t, is a two-channel interpolation with the same mask
// and opacity.
//
// Run it with applyProcessing5 over the sources x1, a1, x2, a2, mask, in that
// order. Every sample is computed in 16-bit fixed point, float samples
// included; floats become integers saturating (NaN and values below 0 count
// as 0, values above 1 as full scale). The output may be x1's channel itself.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The processor for the sample types of the output, of x1 and a1, of x2 and
// a2, and of the mask (each -1, -2 or -3); null after a critical message in
// "lib.ds" for any other code. The parameter is the opacity, 1.0 at the
// start; it is used as set, converted to 16 bits saturating.
BaseDataProcessing::ptr_t createDataProcessing_ipol5(ChannelType out, ChannelType src1, ChannelType src2,
                                                     ChannelType mask);

} // namespace Ilvex::DataStorage
