/*
 * Moves single image rows between a plane and a caller's float buffer, in the component layout of
 * a format such as the two built here.
 */
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

namespace Ilvex::Document::FileFormat::DemosaicRows {

using namespace DataStorage;

void ReadRow(const PixelPlane& plane, int y, float* row, const PixelFormat& format)
{
    // The bottom edge y + 1 is exclusive, so row 5 spans 5 to 6.
    tGetData(plane, IRect(0, y, plane.width(), y + 1), row, 0, format);
}

void WriteRow(PixelPlane& plane, int y, const float* row, const PixelFormat& format)
{
    tSetData(plane, IRect(0, y, plane.width(), y + 1), row, 0, format);
}

PixelFormat RgbFloat()
{
    return PixelFormat((1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue), ChannelType_Float);
}

PixelFormat GcmyFloat()
{
    static const int ids[4] = {ChannelId_Green, ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow};
    // The id list spells out the component order, green first, which a channel mask cannot
    // express.
    return PixelFormat(ids, 4, ChannelType_Float);
}

} // namespace Ilvex::Document::FileFormat::DemosaicRows
