/*
 * Ends the process through qFatal on mismatched types, because the later four-code lookup ignores
 * a1.
 */
#include "datastorage/kernels/combiner/CombinerFactory.h"

#include <QtGlobal>

namespace Ilvex::DataStorage {

void assertCombinerPairing(ChannelType x1, ChannelType a1)
{
    if (x1 != a1)
        qFatal("Assert x1 channelType same as a1 channelType\n");
}

} // namespace Ilvex::DataStorage
