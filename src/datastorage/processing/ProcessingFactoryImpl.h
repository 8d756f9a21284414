#pragma once

// Instantiation side of the processor factories (see ProcessingFactory.h).
// Include only in the translation units that compile a family's
// instantiations, after the family's full definition.

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

template <class P>
BaseDataProcessing* newProcessing()
{
    return new P();
}

template <template <int, int, int> class Family, int Out>
BaseDataProcessing* makeProcessing2(int in1Index, int in2Index)
{
    using Maker = BaseDataProcessing* (*)();
    static constexpr Maker makers[9] = {
        &newProcessing<Family<Out, -1, -1>>, &newProcessing<Family<Out, -1, -2>>,
        &newProcessing<Family<Out, -1, -3>>, &newProcessing<Family<Out, -2, -1>>,
        &newProcessing<Family<Out, -2, -2>>, &newProcessing<Family<Out, -2, -3>>,
        &newProcessing<Family<Out, -3, -1>>, &newProcessing<Family<Out, -3, -2>>,
        &newProcessing<Family<Out, -3, -3>>,
    };
    return makers[in1Index * 3 + in2Index]();
}

template <template <int, int> class Family, int Out>
BaseDataProcessing* makeProcessing1(int inIndex)
{
    using Maker = BaseDataProcessing* (*)();
    static constexpr Maker makers[3] = {
        &newProcessing<Family<Out, -1>>,
        &newProcessing<Family<Out, -2>>,
        &newProcessing<Family<Out, -3>>,
    };
    return makers[inIndex]();
}

template <template <int, int, int, int> class Family, int Out, int In1>
BaseDataProcessing* makeProcessing4(int in2Index, int in3Index)
{
    using Maker = BaseDataProcessing* (*)();
    static constexpr Maker makers[9] = {
        &newProcessing<Family<Out, In1, -1, -1>>, &newProcessing<Family<Out, In1, -1, -2>>,
        &newProcessing<Family<Out, In1, -1, -3>>, &newProcessing<Family<Out, In1, -2, -1>>,
        &newProcessing<Family<Out, In1, -2, -2>>, &newProcessing<Family<Out, In1, -2, -3>>,
        &newProcessing<Family<Out, In1, -3, -1>>, &newProcessing<Family<Out, In1, -3, -2>>,
        &newProcessing<Family<Out, In1, -3, -3>>,
    };
    return makers[in2Index * 3 + in3Index]();
}

} // namespace Ilvex::DataStorage

// Compiles the nine instantiations of a two-input family for one output type
// (or the three of a one-input family). Use inside namespace
// Ilvex::DataStorage, once per family and output type in the whole program.
#define ILVEX_INSTANTIATE_PROCESSING2(Family, Out) template BaseDataProcessing* makeProcessing2<Family, Out>(int, int)
#define ILVEX_INSTANTIATE_PROCESSING1(Family, Out) template BaseDataProcessing* makeProcessing1<Family, Out>(int)
// The nine instantiations of a three-input family with one output and first
// input type, or all 27 of one output type.
#define ILVEX_INSTANTIATE_PROCESSING4(Family, Out, In1) \
    template BaseDataProcessing* makeProcessing4<Family, Out, In1>(int, int)
#define ILVEX_INSTANTIATE_PROCESSING4_OUT(Family, Out)                 \
    ILVEX_INSTANTIATE_PROCESSING4(Family, Out, ChannelType_UInt8);     \
    ILVEX_INSTANTIATE_PROCESSING4(Family, Out, ChannelType_UInt16);    \
    ILVEX_INSTANTIATE_PROCESSING4(Family, Out, ChannelType_Float)
