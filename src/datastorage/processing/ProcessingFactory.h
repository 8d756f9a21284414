#pragma once

// Factories of processor families, chosen by the sample-type codes of the
// channels a processor will be run on.
//
// A two-input family is a class template over three codes (output, input 1,
// input 2), each -1 (8-bit), -2 (16-bit) or -3 (float):
//
//   template <int Out, int In1, int In2> class DataProcessing_xyz;
//
// Its 27 instantiations are compiled in the family's own translation units,
// one per output type, each holding nine of them (ProcessingFactoryImpl.h):
//
//   // DataProcessing_xyz_u8.cpp
//   #include "datastorage/kernels/xyz/DataProcessing_xyz_impl.h"   // the family body
//   #include "datastorage/processing/ProcessingFactoryImpl.h"
//   namespace Ilvex::DataStorage {
//   ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_xyz, ChannelType_UInt8);
//   }
//
// and the factory, which needs only a declaration of the template, is one
// line:
//
//   BaseDataProcessing::ptr_t createDataProcessing_xyz(ChannelType out, ChannelType in1, ChannelType in2)
//   {
//       return createProcessing2<DataProcessing_xyz>(out, in1, in2);
//   }
//
// Start values other than the base's (parameter 0, invert off) are set by the
// family's default constructor. One-input families work the same way with
// makeProcessing1 / createProcessing1 / ILVEX_INSTANTIATE_PROCESSING1.
//
// Three-input families (template <int Out, int In1, int In2, int In3>) have
// 81 instantiations. Their table rows are cut by output and first input type,
// nine classes each, so that a family can spread them over as many units as
// its compile time asks for: ILVEX_INSTANTIATE_PROCESSING4(Family, Out, In1)
// compiles one row, ILVEX_INSTANTIATE_PROCESSING4_OUT(Family, Out) the three
// rows of one output type; createProcessing4 is the factory body.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

// 0, 1, 2 for the processing sample types -1, -2, -3; -1 for any other code.
constexpr int processingTypeIndex(int code)
{
    return (code <= -1 && code >= -3) ? -code - 1 : -1;
}

// The processing sample type of an index 0..2.
constexpr ChannelType processingTypeOf(int index)
{
    return ChannelType(-index - 1);
}

// Builds one instantiation of a family with a fixed output type; the input
// types are given as processingTypeIndex values (0..2). Defined in
// ProcessingFactoryImpl.h and compiled in the family's translation units.
template <template <int, int, int> class Family, int Out>
BaseDataProcessing* makeProcessing2(int in1Index, int in2Index);

template <template <int, int> class Family, int Out>
BaseDataProcessing* makeProcessing1(int inIndex);

template <template <int, int, int, int> class Family, int Out, int In1>
BaseDataProcessing* makeProcessing4(int in2Index, int in3Index);

// One row of a factory table per output type (index = processingTypeIndex).
using ProcessingRowMaker2 = BaseDataProcessing* (*)(int in1Index, int in2Index);
using ProcessingRowMaker1 = BaseDataProcessing* (*)(int inIndex);
// One row per output and first input type: [out index][in1 index].
using ProcessingRowMaker4 = BaseDataProcessing* (*)(int in2Index, int in3Index);

// The table-driven body of every factory: checks the codes and builds the
// instantiation from the table. An unsupported code gives a null pointer and,
// when "lib.ds" has critical messages enabled, the critical message
// "( out, in1, in2 ) unsupported parameters type".
BaseDataProcessing::ptr_t createFromTable2(const ProcessingRowMaker2 (&rows)[3], ChannelType out,
                                           ChannelType in1, ChannelType in2);
BaseDataProcessing::ptr_t createFromTable1(const ProcessingRowMaker1 (&rows)[3], ChannelType out,
                                           ChannelType in1);
// The message of the three-input form names only the first three codes.
BaseDataProcessing::ptr_t createFromTable4(const ProcessingRowMaker4 (&rows)[3][3], ChannelType out,
                                           ChannelType in1, ChannelType in2, ChannelType in3);

template <template <int, int, int> class Family>
BaseDataProcessing::ptr_t createProcessing2(ChannelType out, ChannelType in1, ChannelType in2)
{
    static constexpr ProcessingRowMaker2 rows[3] = {
        &makeProcessing2<Family, ChannelType_UInt8>,
        &makeProcessing2<Family, ChannelType_UInt16>,
        &makeProcessing2<Family, ChannelType_Float>,
    };
    return createFromTable2(rows, out, in1, in2);
}

template <template <int, int> class Family>
BaseDataProcessing::ptr_t createProcessing1(ChannelType out, ChannelType in1)
{
    static constexpr ProcessingRowMaker1 rows[3] = {
        &makeProcessing1<Family, ChannelType_UInt8>,
        &makeProcessing1<Family, ChannelType_UInt16>,
        &makeProcessing1<Family, ChannelType_Float>,
    };
    return createFromTable1(rows, out, in1);
}

template <template <int, int, int, int> class Family>
BaseDataProcessing::ptr_t createProcessing4(ChannelType out, ChannelType in1, ChannelType in2, ChannelType in3)
{
    static constexpr ProcessingRowMaker4 rows[3][3] = {
        {&makeProcessing4<Family, ChannelType_UInt8, ChannelType_UInt8>,
         &makeProcessing4<Family, ChannelType_UInt8, ChannelType_UInt16>,
         &makeProcessing4<Family, ChannelType_UInt8, ChannelType_Float>},
        {&makeProcessing4<Family, ChannelType_UInt16, ChannelType_UInt8>,
         &makeProcessing4<Family, ChannelType_UInt16, ChannelType_UInt16>,
         &makeProcessing4<Family, ChannelType_UInt16, ChannelType_Float>},
        {&makeProcessing4<Family, ChannelType_Float, ChannelType_UInt8>,
         &makeProcessing4<Family, ChannelType_Float, ChannelType_UInt16>,
         &makeProcessing4<Family, ChannelType_Float, ChannelType_Float>},
    };
    return createFromTable4(rows, out, in1, in2, in3);
}

} // namespace Ilvex::DataStorage
