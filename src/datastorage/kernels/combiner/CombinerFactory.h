#pragma once

// Factories of the blend-mode families. Light: a factory unit needs only the
// declarations of the family templates, not their bodies.
//
// A family is a class template over five codes (out, x1, a1, x2, a2) whose
// a1 always has x1's type; its table therefore runs over four codes (out, x1,
// x2, a2), 81 members, compiled in the family's units one output type each
// (ILVEX_INSTANTIATE_COMBINER_OUT in DataProcessing_combiner_fn_impl.h).
//
//   template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_multiply;
//
//   BaseDataProcessing::ptr_t createDataProcessing_multiply(ChannelType out, ChannelType x1, ChannelType a1,
//                                                           ChannelType x2, ChannelType a2)
//   {
//       return createCombinerProcessing<DataProcessing_multiply>(out, x1, a1, x2, a2);
//   }

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The factory table's view of a family: the member for four codes, a1 taking
// x1's type.
template <template <int, int, int, int, int> class Family>
struct CombinerMembers {
    template <int Out, int X1, int X2, int A2>
    using Of = Family<Out, X1, X1, X2, A2>;
};

// x1 and a1 of different types are a programming error, not a missing type:
// ends the process with "Assert x1 channelType same as a1 channelType",
// whatever the other codes are.
void assertCombinerPairing(ChannelType x1, ChannelType a1);

// The body of every four-input blend factory: the pairing check first, then
// the table (an unsupported code gives null after the critical message
// "( out, x1, x2 ) unsupported parameters type" in "lib.ds"). The processor
// comes with one reference, parameter and opacity 1.0, not inverted.
template <template <int, int, int, int, int> class Family>
BaseDataProcessing::ptr_t createCombinerProcessing(ChannelType out, ChannelType x1, ChannelType a1, ChannelType x2,
                                                   ChannelType a2)
{
    assertCombinerPairing(x1, a1);
    return createProcessing4<CombinerMembers<Family>::template Of>(out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
