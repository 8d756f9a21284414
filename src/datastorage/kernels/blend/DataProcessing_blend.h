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
// Six computation paths serve the common cases; classify4 picks one per
// block from the uniform input tiles and the opacity, process4 runs it:
//
//   0 general: per-sample a2 x opacity over a backdrop alpha that varies
//   1 uniform layer alpha: one Sa for the block
//   2 full opacity: Sa = a2 per sample
//   3 opaque backdrop at full opacity: the lerp from x1 to x2 by a2
//   4 opaque backdrop, uniform layer alpha: the lerp by one factor
//   5 opaque backdrop: the lerp by a2 x opacity per sample
//
// Over an opaque backdrop Ao is 1, so the Normal formula is that lerp.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

enum BlendPath : int {
    BlendPath_General = 0,
    BlendPath_UniformLayerAlpha = 1,
    BlendPath_FullOpacity = 2,
    BlendPath_OpaqueFullOpacity = 3,
    BlendPath_OpaqueUniformLayerAlpha = 4,
    BlendPath_Opaque = 5,
};

// What every Normal blend processor shares whatever its sample types: the
// path classify4 chose for the next block (process4 sets it back to 0), and
// the opacity in the working type, for callers and tests that look at the
// state.
class BlendProcessing : public BaseDataProcessing {
public:
    int path() const { return path_; }

    // The type the opacity is held in and the opaque-backdrop shortcuts
    // work in: float when x1, x2 and a2 are all float, 16-bit when any of
    // them is 16-bit, else 8-bit. The output type plays no part.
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
