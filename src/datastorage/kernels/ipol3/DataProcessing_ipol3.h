#pragma once

// Interpolation of two channels by a third:
//
//   out = in1 where t = 0, in2 where t is full, (1 - t) in1 + t in2 between,
//   t = mask sample x opacity
//
// Run it with applyProcessing3, the sources in the order in1, in2, mask. The
// brush strokes and the pass-through groups of the compositing mix two
// images through a mask with it.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// The row routine a block takes. classify3 chooses it for one block and the
// process3 call of that block returns it to IpolPath_MaskTimesOpacity.
enum IpolPath : int {
    IpolPath_MaskTimesOpacity = 0, // t = mask x opacity per sample
    IpolPath_FullOpacityMask = 1,  // t = mask sample; the opacity is full
    IpolPath_UniformMask = 2,      // one factor for the block, from its first mask sample and the opacity
};

// What the interpolation processors share whatever their sample types: the
// path chosen for the next block, and the opacity in the processor's own
// unit (see opacityUnit), for callers and tests that look at the state.
class Ipol3Processing : public BaseDataProcessing {
public:
    IpolPath path() const { return IpolPath(path_); }

    // The type the opacity is held and multiplied in: float when in1, in2
    // and mask are all float, 16-bit when any of them is 16-bit, else 8-bit.
    virtual ChannelType opacityUnit() const = 0;
    // The opacity in that unit: 0..255, 0..65535 or 0.0..1.0.
    virtual double scaledOpacityValue() const = 0;

protected:
    int path_ = IpolPath_MaskTimesOpacity;
};

// The processor for the sample types of the output, in1, in2 and the mask
// (each -1, -2 or -3), at full opacity and parameter 1.0; null after a
// critical message in "lib.ds" for any other code. setParameter takes the
// opacity (clamped to 0..1; NaN counts as 0).
BaseDataProcessing::ptr_t createDataProcessing_ipol3(ChannelType out, ChannelType in1, ChannelType in2,
                                                     ChannelType mask);

} // namespace Ilvex::DataStorage
