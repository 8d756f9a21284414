/*
 * Turns runtime sample-type codes into a compile-time instantiation by indexing tables of function
 * pointers. The functions are not templates, so the families share one compiled body and differ
 * only in the rows passed in.
 */
#include "datastorage/processing/ProcessingFactory.h"

#include "datastorage/base/Logging.h"

namespace Ilvex::DataStorage {

namespace {

// Takes the new object into a pointer: count 0 -> 1.
BaseDataProcessing::ptr_t adopt(BaseDataProcessing* p)
{
    return BaseDataProcessing::ptr_t(p);
}

} // namespace

BaseDataProcessing::ptr_t createFromTable2(const ProcessingRowMaker2 (&rows)[3], ChannelType out,
                                           ChannelType in1, ChannelType in2)
{
    const int o = processingTypeIndex(out);
    const int a = processingTypeIndex(in1);
    const int b = processingTypeIndex(in2);
    // This must come before the lookup: the row makers index their own arrays unchecked, so a -1
    // would read out of bounds.
    if (o < 0 || a < 0 || b < 0) {
        qCCritical(lcDataStorage, "( %d, %d, %d ) unsupported parameters type\n", int(out), int(in1), int(in2));
        return {};
    }
    // Codes out -2, in1 -1, in2 -3 give indices 1, 0, 2: rows[1] then picks its maker 0 * 3 + 2 =
    // 2, which builds Family<-2, -1, -3>.
    return adopt(rows[o](a, b));
}

BaseDataProcessing::ptr_t createFromTable1(const ProcessingRowMaker1 (&rows)[3], ChannelType out,
                                           ChannelType in1)
{
    const int o = processingTypeIndex(out);
    const int a = processingTypeIndex(in1);
    if (o < 0 || a < 0) {
        qCCritical(lcDataStorage, "( %d, %d ) unsupported parameters type\n", int(out), int(in1));
        return {};
    }
    return adopt(rows[o](a));
}

BaseDataProcessing::ptr_t createFromTable4(const ProcessingRowMaker4 (&rows)[3][3], ChannelType out,
                                           ChannelType in1, ChannelType in2, ChannelType in3)
{
    const int o = processingTypeIndex(out);
    const int a = processingTypeIndex(in1);
    const int b = processingTypeIndex(in2);
    const int c = processingTypeIndex(in3);
    if (o < 0 || a < 0 || b < 0 || c < 0) {
        qCCritical(lcDataStorage, "( %d, %d, %d ) unsupported parameters type\n", int(out), int(in1), int(in2));
        return {};
    }
    // Output and first input select the row because they are its template arguments; only the last
    // two indices are resolved inside it.
    return adopt(rows[o][a](b, c));
}

} // namespace Ilvex::DataStorage
