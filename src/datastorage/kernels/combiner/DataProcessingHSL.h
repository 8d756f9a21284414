#pragma once

// The processor of the whole-pixel blend modes (hue, saturation, colour,
// luminosity, darker and lighter colour). The caller works out the blend
// colour B of every pixel beforehand, one float plane per colour channel;
// the processor mixes B with the backdrop and layer colours by the two
// alphas and the opacity, with the frame of every blend mode:
//
//   out = (Cb Da (1 - Sa) + Cs Sa (1 - Da) + (B Da) Sa) / Ao
//
// Run it with applyProcessing5, the sources x1 (backdrop colour), a1
// (backdrop alpha, of x1's type), x2 (layer colour), a2 (layer alpha), x3
// (B, float). Blocks whose width is a multiple of 16 take its SSE2 rows
// (HSLSimdRows.h). createDataProcessingHSL is declared in BlendModeKernels.h.

#include "datastorage/kernels/combiner/BlendModeKernels.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int A1, int X2, int A2, int X3>
class DataProcessingHSL;

// The factory table's member for four codes: a1 takes x1's type, x3 is float.
template <int Out, int X1, int X2, int A2>
using DataProcessingHSLOf = DataProcessingHSL<Out, X1, X1, X2, A2, ChannelType_Float>;

} // namespace Ilvex::DataStorage
