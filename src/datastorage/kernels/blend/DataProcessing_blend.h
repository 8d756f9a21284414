#pragma once

// One colour channel of a layer composited over one colour channel of a
// backdrop in the Normal blend mode, every sample read as a fraction of its
// type's maximum:
//
//   Sa = layer alpha x opacity,  Da = backdrop alpha,
//   Ao = Sa + Da - Sa Da,
//   out = x1 where Ao = 0, else ((1 - Sa) Da x1 + Sa x2) / Ao
//
// Run it with applyProcessing4, the sources in the order x1 (backdrop
// colour), a1 (backdrop alpha, of x1's type), x2 (layer colour), a2 (layer
// alpha). The alpha of the composite is the caller's to compute (the
// alpha-blend family does it); this processor writes colour only.
//
// Two computation paths, chosen per block by the opacity alone, so that a
// uniform input tile gives what a tile of data holding its value gives:
//
//   0 general: per-sample a2 x opacity
//   2 full opacity: Sa = a2 per sample
//
// classify4 takes the shortcuts that keep this: the backdrop at opacity 0,
// one computed sample for an all-uniform block, and (integer colours and
// output only) the copies of x1 under a zero layer alpha and of x2 under a
// full one or over an empty backdrop. A block under a uniform layer alpha
// takes rows that give the per-sample rows' bits with less work: one Sa over
// the backdrop alpha's samples, or, over a uniform backdrop alpha, rows of
// x1 and x2 alone that divide by Ao only where it is not 1 (BlendSimdRows.h);
// with 8-bit colours and output over an opaque backdrop, integer rows
// (BlendOpaqueRows.h).

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

enum BlendPath : int {
    BlendPath_General = 0,
    BlendPath_FullOpacity = 2,
};

// What every Normal blend processor shares whatever its sample types: the
// path classify4 chose for the next block (process4 sets it back to 0), and
// the opacity in the working type, for callers and tests that look at the
// state.
class BlendProcessing : public BaseDataProcessing {
public:
    int path() const { return path_; }

    // The type the opacity is held in: float when x1, x2 and a2 are all
    // float, 16-bit when any of them is 16-bit, else 8-bit. The output type
    // plays no part.
    virtual ChannelType workingType() const = 0;
    // workingOpacity in that type: 0..255, 0..65535 or 0.0..1.0.
    virtual double workingOpacityValue() const = 0;

protected:
    int path_ = BlendPath_General;
};

// The processor for the sample types of the output, x1, a1, x2 and a2 (each
// -1, -2 or -3), at full opacity with parameter 1.0. x1 and a1 must have one
// type: anything else is a fatal programming error. Any other unsupported
// code gives null after the critical message "( out, x1, x2 ) unsupported
// parameters type" in "lib.ds".
BaseDataProcessing::ptr_t createDataProcessing_blend(ChannelType out, ChannelType x1, ChannelType a1,
                                                     ChannelType x2, ChannelType a2);

} // namespace Ilvex::DataStorage
