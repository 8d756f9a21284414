// Planes made from pyramid levels: every channel of the level is brought
// fully up to date, then the plane shares the level's channel objects.

#include "cmm/profile/Profile.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/PyramidDetail.h"

namespace Ilvex::DataStorage {

using namespace PyramidDetail;

PixelPlane::PixelPlane(const DataPyramidLevel& level) : PixelPlane()
{
    m_size = level.size();
    m_tilesX = level.tilesX();
    m_tilesY = level.tilesY();
    m_commonType = level.channelType(ChannelId_None);
    m_palette = level.palette();
    m_profile = level.profile();
    const std::uint32_t mask = level.channelMask(0x1ffffu);
    for (int id = 0; id < DataPyramidLevel::MaxChannels; ++id)
        if (mask & channelBit(id))
            level.computeTiles(level.rect(), ChannelId(id));
    // The tiles are computed before this guard is taken, so the lock is held only while the slot
    // pointers are read, which slotLocked expects to happen under it.
    LevelGuard g(level);
    int count = 0;
    for (int id = 0; id < DataPyramidLevel::MaxChannels; ++id)
        if ((mask & channelBit(id)) && level.slotLocked(id)) {
            // The pointer is copied, not the samples, and a masked id with an empty slot is
            // neither stored nor counted.
            m_channels[id] = level.slotLocked(id);
            ++count;
        }
    m_channelCount = count;
}

PixelPlane::PixelPlane(const DataPyramid& pyramid) : PixelPlane()
{
    // Without levels the default plane from the delegated constructor stays as it is.
    if (pyramid.levelCount() > 0) {
        PixelPlane copy(pyramid.level(0));
        swap(copy);
    }
}

PixelPlane& PixelPlane::operator=(const DataPyramidLevel& level)
{
    // The new plane is complete before the swap, so a constructor that throws leaves the old
    // content in place.
    PixelPlane copy(level);
    swap(copy);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid)
{
    PixelPlane copy(pyramid);
    swap(copy);
    return *this;
}

} // namespace Ilvex::DataStorage
