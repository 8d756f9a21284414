// The factories of the separable blend-mode families. Light: they need only
// the declarations of the family templates; the members are compiled in the
// families' own units.

#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/kernels/combiner/CombinerFactory.h"
#include "datastorage/kernels/combiner/DataProcessing_blendmodes.h"

namespace Ilvex::DataStorage {

// The lookup itself never sees a1: once the check proves it equal to x1, CombinerMembers fills
// both parameters from x1. Codes (-2, -1, -1, -3, -1) thus select Family<-2, -1, -1, -3, -1>
// through the four codes -2, -1, -3, -1.
BaseDataProcessing::ptr_t createDataProcessing_lighten(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2)
{
    // In the scalar term a NaN in either colour fails cb < cs, so Cb is returned.
    return createCombinerProcessing<DataProcessing_lighten>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_screen(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2)
{
    // Two colours of 0.5 at full alpha give (0.5 + 0.5) - 0.25 = 0.75.
    return createCombinerProcessing<DataProcessing_screen>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_color_dodge(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2)
{
    // Cb = 0.25 under Cs = 0.5 gives 0.25 / 0.5 = 0.5. Cb = 0 is tested first, so it stays 0 even
    // where 1 - Cs is 0.
    return createCombinerProcessing<DataProcessing_color_dodge>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_plus(ChannelType out, ChannelType x1, ChannelType a1,
                                                    ChannelType x2, ChannelType a2)
{
    // 0.75 + 0.5 = 1.25 is cut to 1.
    return createCombinerProcessing<DataProcessing_plus>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_plus_ab(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2)
{
    // Cs = 0.5 leaves an in-range Cb unchanged, and 0.25 with 0.125 falls to -0.125, which becomes
    // 0.
    return createCombinerProcessing<DataProcessing_plus_ab>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_darken(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2)
{
    return createCombinerProcessing<DataProcessing_darken>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_multiply(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2)
{
    // A layer of 1 keeps the backdrop colour; 0.5 by 0.5 gives 0.25.
    return createCombinerProcessing<DataProcessing_multiply>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_color_burn(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2)
{
    // At full alpha, Cb = 0.75 and Cs = 0.5 give q = 0.25 / 0.5 = 0.5 and a numerator of 1 - 0.5 =
    // 0.5. The Sc = 0 branch comes first, which keeps Cs = 0 out of the division.
    return createCombinerProcessing<DataProcessing_color_burn>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_linear_burn(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2)
{
    // 0.75 and 0.5 give 0.25, while 0.25 and 0.5 give -0.25, raised to 0.
    return createCombinerProcessing<DataProcessing_linear_burn>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_overlay(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2)
{
    return createCombinerProcessing<DataProcessing_overlay>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_soft_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2)
{
    // With full alphas, Cb = 0.25 and Cs = 0.75 give K = 0.5 and a polynomial of 1, so T = 0.125
    // and the addend is 0.375. The square root branch would give the same T at this boundary. Cs =
    // 0.5 makes K 0 and keeps Cb.
    return createCombinerProcessing<DataProcessing_soft_light>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_hard_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2)
{
    return createCombinerProcessing<DataProcessing_hard_light>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_linear_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                            ChannelType x2, ChannelType a2)
{
    // Cb = 0.25 becomes 0.25 + 1.5 - 1 = 0.75 under Cs = 0.75.
    return createCombinerProcessing<DataProcessing_linear_light>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_vivid_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                           ChannelType x2, ChannelType a2)
{
    // For Cb = 0.25, Cs = 0.75 dodges to 0.25 / 0.5 = 0.5, while Cs = 0.25 burns with q = 0.75 /
    // 0.5 = 1.5, giving 0.
    return createCombinerProcessing<DataProcessing_vivid_light>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_pin_light(ChannelType out, ChannelType x1, ChannelType a1,
                                                         ChannelType x2, ChannelType a2)
{
    // Cb = 0.25 rises to the limit 0.5 under Cs = 0.75, but stays 0.25 under Cs = 0.25, whose
    // limit is also 0.5.
    return createCombinerProcessing<DataProcessing_pin_light>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_hard_mix(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2)
{
    // The comparison is strict: Cb = 0.25 and Cs = 0.75 meet exactly at 0.75 and give 0. Cb = 1
    // needs its own test, since Cs = 0 would otherwise give 0.
    return createCombinerProcessing<DataProcessing_hard_mix>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_subtract(ChannelType out, ChannelType x1, ChannelType a1,
                                                        ChannelType x2, ChannelType a2)
{
    // The order of x1 and x2 matters: 0.75 less 0.25 is 0.5, but swapped it is 0.
    return createCombinerProcessing<DataProcessing_subtract>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_divide(ChannelType out, ChannelType x1, ChannelType a1,
                                                      ChannelType x2, ChannelType a2)
{
    // Testing Cb >= Cs first turns 0 over 0 into 1; 0.25 over 0.5 gives 0.5.
    return createCombinerProcessing<DataProcessing_divide>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_difference(ChannelType out, ChannelType x1, ChannelType a1,
                                                          ChannelType x2, ChannelType a2)
{
    // At full alpha, 0.75 and 0.25 give 1 - 2 * 0.25 = 0.5, in either order.
    return createCombinerProcessing<DataProcessing_difference>(out, x1, a1, x2, a2);
}

BaseDataProcessing::ptr_t createDataProcessing_exclusion(ChannelType out, ChannelType x1, ChannelType a1,
                                                         ChannelType x2, ChannelType a2)
{
    // At full alpha, 0.75 and 0.25 give 1 - 0.375 = 0.625.
    return createCombinerProcessing<DataProcessing_exclusion>(out, x1, a1, x2, a2);
}

} // namespace Ilvex::DataStorage
