#pragma once

// Alpha blend: merges two coverage (alpha) channels into one. With the
// opacity op (the parameter, clamped to [0, 1]) every output sample is
//
//   a1 + a2 op - a1 a2 op  =  1 - (1 - a1)(1 - a2 op),
//
// the union of the first alpha with the second alpha weakened by the opacity,
// all samples read as fractions of their type's maximum. Run it with
// applyProcessing2: input 1 is the backdrop alpha, input 2 the layer alpha.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The computation the next process2 call takes, chosen by classify2 from the
// opacity. A uniform input tile is computed as a tile of data holding its
// value would be: the union with opacity s = a2 op is (a1 + s) - s a1 in
// single precision whatever the tiles hold, and a uniform block is that
// value once.
enum AlphaBlendPath : int {
    AlphaBlendPath_UnionWithOpacity = 0, // both inputs sample by sample, with the opacity
    AlphaBlendPath_Union = 2,            // opacity 1
};

// The processor for the sample types of the output, input 1 and input 2
// (each -1, -2 or -3); null after a critical message in "lib.ds" for any
// other code. It starts at full opacity (parameter 1.0): a user that never
// calls setParameter gets the plain union.
BaseDataProcessing::ptr_t createDataProcessing_alpha_blend(ChannelType out, ChannelType a1, ChannelType a2);

} // namespace Ilvex::DataStorage
