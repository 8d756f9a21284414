/*
 * Maps the two public calls to one of six filter instantiations, chosen by sample type and by
 * maximum or minimum. DilateCircle and ErodeCircle both go through circle(), which deals with the
 * trivial radius, checks the channels and picks the instantiation; runCircle() then builds the
 * operation and runs it. Nothing is returned on cancel, so a caller that needs to know has to ask
 * its progress object.
 */
#include "document/morphology/Morphology.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/morphology/CircleApply.h"

#include <stdexcept>

namespace Ilvex {

namespace {

using DataStorage::DataChannel;
using DataStorage::ProgressData;

template <typename T, const T& (*op)(const T&, const T&)>
void runCircle(int radius, const DataChannel& source, DataChannel& destination, const RectRegion& region,
               ProgressData* progress)
{
    // The operation is given source here, before Run writes anything; its input is fixed at
    // construction, which is what lets source and destination be the same channel.
    vHGW_Circle_apply<T, op, 1024> operation(destination, source, radius);
    operation.Run(region, progress);
}

enum class Extremum { Max, Min };

void circle(Extremum extremum, int radius, const DataChannel& source, DataChannel& destination,
            const RectRegion& region, ProgressData* progress)
{
    // Comes before the type and size checks, so the copy is also requested for channel types the
    // filters do not take. When both are one channel there is nothing to copy.
    if (radius <= 0) {
        if (&source != &destination)
            destination.copyRegion(source, region, IPoint(0, 0));
        return;
    }
    // An unsupported type returns before the destination is checked, so it does not throw even
    // when the destination does not match.
    const DataStorage::ChannelType type = source.type();
    if (type != DataStorage::ChannelType_UInt8 && type != DataStorage::ChannelType_UInt16 &&
        type != DataStorage::ChannelType_Float)
        return;
    // Megatile results are written as raw samples at the source's
    // coordinates.
    if (destination.type() != type || destination.width() < source.width() ||
        destination.height() < source.height())
        throw std::invalid_argument("the destination channel must have the source's type and size");
    const bool max = extremum == Extremum::Max;
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        if (max)
            runCircle<unsigned char, DataStorage::fmax<unsigned char>>(radius, source, destination, region, progress);
        else
            runCircle<unsigned char, DataStorage::fmin<unsigned char>>(radius, source, destination, region, progress);
        break;
    case DataStorage::ChannelType_UInt16:
        if (max)
            runCircle<unsigned short, DataStorage::fmax<unsigned short>>(radius, source, destination, region,
                                                                         progress);
        else
            runCircle<unsigned short, DataStorage::fmin<unsigned short>>(radius, source, destination, region,
                                                                         progress);
        break;
    // Only float gets here, since the test above lets just three types through.
    default:
        if (max)
            runCircle<float, DataStorage::fmax<float>>(radius, source, destination, region, progress);
        else
            runCircle<float, DataStorage::fmin<float>>(radius, source, destination, region, progress);
        break;
    }
}

} // namespace

void DilateCircle(int radius, const DataChannel& source, DataChannel& destination, const RectRegion& region,
                  ProgressData* progress)
{
    circle(Extremum::Max, radius, source, destination, region, progress);
}

void ErodeCircle(int radius, const DataChannel& source, DataChannel& destination, const RectRegion& region,
                 ProgressData* progress)
{
    circle(Extremum::Min, radius, source, destination, region, progress);
}

} // namespace Ilvex
