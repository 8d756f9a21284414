#pragma once

#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>
#include <mutex>

namespace Ilvex::DataStorage {

// The process-wide cache of uniform tiles: every uniform tile of one value
// and element size is a single shared block. A multimap from a 32-bit key
// ((first min(elementSize, 4) value bytes, little-endian) << 8 | elementSize)
// to {elementSize, counted tile reference}, guarded by one recursive mutex.
//
// acquire and share take the mutex themselves; find and prune expect it
// held. The cache never takes a channel lock.
class UniformTileCache {
public:
    using TileRef = DataChannel::TileRef;

    // The slot refers to the cached uniform tile of the value (null = zero),
    // made when absent. Never prunes.
    static void acquire(TileRef& slot, int elementSize, const void* value);
    // For a slot whose tile has just been found uniform: takes the cached
    // tile of the same value, or enters the slot's tile into the cache
    // (pruning first when the cache holds more than 100 entries).
    static void share(TileRef& slot, int elementSize);
    // Look-up; on success the slot refers to the cached tile. key receives the
    // look-up key either way.
    static bool find(TileRef& slot, uint32_t& key, int elementSize, const void* value);
    // Removes entries whose tile only the cache references; returns how many.
    static int prune();

    static std::recursive_mutex& mutex();
    static uint32_t keyOf(int elementSize, const void* value);
};

namespace Testing {
// Number of entries in the uniform tile cache.
int uniformTileCacheSize();
// prune() under the cache mutex.
int pruneUniformTileCache();
} // namespace Testing

} // namespace Ilvex::DataStorage
