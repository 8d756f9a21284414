#pragma once

// The blend-mode processors: one colour channel of a layer composited onto
// the same colour channel of a backdrop under a blend mode, every sample read
// as a fraction of its type's maximum. With Cb, Da the backdrop colour and
// alpha, Cs the layer colour and Sa the layer alpha times the opacity:
//
//   Ao = Da + Sa - Da Sa
//   out = Cb where Ao = 0, else
//         (Cb Da (1 - Sa) + Cs Sa (1 - Da) + Da Sa B(Cb, Cs)) / Ao,
//         full scale where that reaches Ao
//
// B is the mode's term. Run a processor with applyProcessing4, the sources
// in the order x1 (backdrop colour), a1 (backdrop alpha, of x1's type), x2
// (layer colour), a2 (layer alpha); the HSL processor takes a fifth, x3, a
// float plane holding B per sample, and runs with applyProcessing5. The
// result alpha is the caller's to compute.
//
// Every factory takes the sample types (each -1, -2 or -3) of out, x1, a1,
// x2, a2 and returns a processor at opacity 1.0 and not inverted. x1 and a1
// of different types are a fatal programming error; any other unsupported
// code gives null after the critical message "( out, x1, x2 ) unsupported
// parameters type" in "lib.ds".

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// What every blend-mode processor shares whatever its mode and sample types.
//
// setInvert / invert (BaseDataProcessing's flag, so that it is the same
// through any pointer): a channel stored complemented (CMYK ink amounts
// composited in the additive sense): x1, x2 and the output are complemented
// around the frame, the alphas never. Set it before a run.
class CombinerProcessing : public BaseDataProcessing {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    // The opacity clamped to 0..1 (NaN counts as 0).
    float opacity() const { return opacity_; }

protected:
    float opacity_ = 1.0f;
};

using CombinerFactory = BaseDataProcessing::ptr_t (*)(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2);

// Separable modes, B(Cb, Cs):
BaseDataProcessing::ptr_t createDataProcessing_lighten(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2); // max(Cb, Cs)
BaseDataProcessing::ptr_t createDataProcessing_screen(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2); // Cb + Cs - Cb Cs
BaseDataProcessing::ptr_t createDataProcessing_color_dodge(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2); // min(1, Cb / (1 - Cs))
BaseDataProcessing::ptr_t createDataProcessing_plus(ChannelType out, ChannelType x1, ChannelType a1,
                                                    ChannelType x2, ChannelType a2); // min(1, Cb + Cs)
BaseDataProcessing::ptr_t createDataProcessing_plus_ab(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2); // clamp(Cb + Cs - 0.5)
BaseDataProcessing::ptr_t createDataProcessing_darken(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2); // min(Cb, Cs)
BaseDataProcessing::ptr_t createDataProcessing_multiply(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2); // Cb Cs
BaseDataProcessing::ptr_t createDataProcessing_color_burn(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2,
                                                          ChannelType a2); // 1 - min(1, (1 - Cb) / Cs)
BaseDataProcessing::ptr_t createDataProcessing_linear_burn(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2); // max(0, Cb + Cs - 1)
BaseDataProcessing::ptr_t createDataProcessing_overlay(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_soft_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_hard_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_linear_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                            ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_vivid_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_pin_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                         ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_hard_mix(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_subtract(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2); // max(0, Cb - Cs)
BaseDataProcessing::ptr_t createDataProcessing_divide(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_difference(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2);
BaseDataProcessing::ptr_t createDataProcessing_exclusion(ChannelType out, ChannelType x1, ChannelType a1,
                                                         ChannelType x2, ChannelType a2); // Cb + Cs - 2 Cb Cs

// The whole-pixel modes (hue, saturation, colour, luminosity, darker and
// lighter colour): B comes precomputed per sample in x3, always float. a1 of
// another type than x1, or x3 other than float, is fatal.
BaseDataProcessing::ptr_t createDataProcessingHSL(ChannelType out, ChannelType x1, ChannelType a1, ChannelType x2,
                                                  ChannelType a2, ChannelType x3);

} // namespace Ilvex::DataStorage
