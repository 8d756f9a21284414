#pragma once

// The pool of named scratch planes of one rendering operation. Its owner
// makes one per operation and hands it down to every compositing and effect
// step; a step asks for a plane by name and gets the same plane back on later
// calls, adapted to the size and channels it needs. The pool is a cache
// table, so the path caches of the same operation live in it beside the
// planes.
//
// Not guarded: one pool is used by one thread at a time.

#include "datastorage/base/CacheTable.h"
#include "datastorage/base/Rect.h"
#include "datastorage/channel/ChannelTypes.h"

#include <QString>

namespace Ilvex::DataStorage {

class PixelPlane;

template <class Plane>
class tBufferMgr;

template <>
class tBufferMgr<PixelPlane> : public CacheTable {
public:
    // The plane stored under name and type: the 8-bit, 16-bit and float
    // planes of one name are kept apart under the keys name + "_8bit",
    // "_16bit" and "_Float"; any other type uses the bare name. A missing
    // plane is created with the channel set, type and size.
    //
    // Size: with exactSize the plane is resized to exactly size when it
    // differs; otherwise it only grows, to the larger width and the larger
    // height, so that alternating sizes do not reallocate. A resize drops the
    // content. Channels: those not in the set are removed, missing ones are
    // added empty with the type. Surviving channels keep what the last user
    // wrote: users that need defined content write it themselves.
    //
    // Never null; the plane lives as long as the pool.
    PixelPlane* GetPlane(const QString& name, ChannelType type, const ISize& size, unsigned channels,
                         bool exactSize);

    // The key GetPlane stores a plane of the name and type under.
    static QString PlaneKey(const QString& name, ChannelType type);
};

} // namespace Ilvex::DataStorage
