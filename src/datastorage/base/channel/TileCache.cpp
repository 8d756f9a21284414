/*
 * Keeps one shared tile per uniform element value, so that channels can refer to the same tile
 * instead of each filling their own. A request derives a key from the value, searches the entries
 * under that key and either hands out the cached reference or adds a new entry. The global map is
 * guarded by one recursive mutex; the lookup and pruning steps do not lock it themselves and rely
 * on their callers. The fill routines at the end write a repeated element into runs and
 * rectangles, and also supply the contents of new tiles.
 */
#include "datastorage/base/channel/UniformTileCache.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Ilvex::DataStorage {

namespace {

// 256 zero bytes: the value of "zero" for any element size.
const uint8_t kZeroValue[256] = {};

struct CacheEntry {
    int elementSize;
    DataChannel::TileRef tile;
};

using CacheMap = std::multimap<uint32_t, CacheEntry>;

// The mutex exists from start-up; the map is made on first use and destroyed
// at exit, dropping its references (tiles still held by channels live on).
std::recursive_mutex g_cacheMutex;

// Defined after the mutex and therefore destroyed before it, so the destructor can still lock it.
struct CacheHolder {
    CacheMap* map = nullptr;
    ~CacheHolder()
    {
        std::lock_guard<std::recursive_mutex> guard(g_cacheMutex);
        delete map;
        map = nullptr;
    }
};
CacheHolder g_cache;

CacheMap& cacheMap()
{
    if (!g_cache.map)
        g_cache.map = new CacheMap;
    return *g_cache.map;
}

// Whether the tile's uniform value equals value (elementSize bytes).
bool tileValueEquals(DataChannel::Tile* tile, int elementSize, const void* value)
{
    // The comparison is on bytes, so 0.0f and -0.0f count as different values. Element sizes above
    // 256 would overrun this buffer.
    uint8_t v[256];
    tile->value(v);
    return std::memcmp(v, value, size_t(elementSize)) == 0;
}

} // namespace

std::recursive_mutex& UniformTileCache::mutex()
{
    return g_cacheMutex;
}

// The low byte carries the element size and the upper 24 bits the first value bytes. The 2-byte
// value 0x1234 gives 0x123402. For 4-byte values the shift drops the top byte: 1.0f (0x3F800000)
// and -1.0f (0xBF800000) both give 0x80000004, so equal keys do not prove equal values.
uint32_t UniformTileCache::keyOf(int elementSize, const void* value)
{
    uint32_t v = 0;
    std::memcpy(&v, value, size_t(std::min(elementSize, 4)));
    return (v << 8) | uint32_t(elementSize);
}

// The caller must hold the mutex. On a miss the slot is unchanged, but key is set, ready for the
// caller's insertion.
bool UniformTileCache::find(TileRef& slot, uint32_t& key, int elementSize, const void* value)
{
    if (!value)
        value = kZeroValue;
    key = keyOf(elementSize, value);
    CacheMap& map = cacheMap();
    auto range = map.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        CacheEntry& e = it->second;
        bool match;
        if (elementSize == 1 || elementSize == 2)
            match = true; // the key holds the whole value
        else if (elementSize == 4)
            match = tileValueEquals(e.tile.get(), 4, value);
        else
            match = e.elementSize == elementSize && tileValueEquals(e.tile.get(), elementSize, value);
        if (match) {
            slot = e.tile;
            return true;
        }
    }
    return false;
}

void UniformTileCache::acquire(TileRef& slot, int elementSize, const void* value)
{
    // Needed here although the lookup does the same, because the fill below reads value too.
    if (!value)
        value = kZeroValue;
    // Held from lookup to insertion; otherwise two threads could both miss and insert the same
    // value twice.
    std::lock_guard<std::recursive_mutex> guard(g_cacheMutex);
    uint32_t key = 0;
    if (find(slot, key, elementSize, value))
        return;
    TileRef fresh(new DataChannel::Tile(elementSize));
    fresh->pin(1);
    fillElements(fresh->data, value, elementSize, TileElements);
    fresh->setState(DataChannel::TileState_Uniform);
    fresh->unpin(1);
    // The entry takes its own reference before fresh is moved into the slot.
    cacheMap().emplace(key, CacheEntry{elementSize, fresh});
    slot = std::move(fresh);
}

// On a hit the slot's own tile is replaced by the cached one; on a miss that tile itself becomes
// the cached one.
void UniformTileCache::share(TileRef& slot, int elementSize)
{
    std::lock_guard<std::recursive_mutex> guard(g_cacheMutex);
    uint8_t v[256];
    slot->value(v);
    uint32_t key = 0;
    if (find(slot, key, elementSize, v))
        return;
    // A trigger, not a cap: tiles still referenced elsewhere survive pruning, so the map can grow
    // past 100.
    if (cacheMap().size() > 100)
        prune();
    cacheMap().emplace(key, CacheEntry{elementSize, slot});
}

int UniformTileCache::prune()
{
    CacheMap& map = cacheMap();
    int erased = 0;
    // Dropping one entry's reference never changes another entry's count, so
    // a single walk in key order erases the same entries as restarting after
    // every erase would.
    for (auto it = map.begin(); it != map.end();) {
        // A count of 1 means only the map refers to the tile. With the mutex held, no lookup can
        // hand out another reference meanwhile.
        if (it->second.tile->refcount.load(std::memory_order_acquire) == 1) {
            it = map.erase(it);
            ++erased;
        } else {
            ++it;
        }
    }
    return erased;
}

namespace Testing {

int uniformTileCacheSize()
{
    std::lock_guard<std::recursive_mutex> guard(g_cacheMutex);
    return int(cacheMap().size());
}

int pruneUniformTileCache()
{
    std::lock_guard<std::recursive_mutex> guard(g_cacheMutex);
    return UniformTileCache::prune();
}

} // namespace Testing

// ---------------------------------------------------------------------------
// Element fill routines

namespace {

// T only supplies the width; bytes are copied unchanged, so a float travels as uint32_t. Neither
// address needs alignment.
template <class T>
void fillTyped(uint8_t* dst, const void* value, size_t count)
{
    T v;
    std::memcpy(&v, value, sizeof(T));
    for (size_t i = 0; i < count; ++i)
        std::memcpy(dst + i * sizeof(T), &v, sizeof(T));
}

void fillRun(uint8_t* dst, const void* value, int elementSize, size_t count)
{
    switch (elementSize) {
    case 1:
        std::memset(dst, *static_cast<const uint8_t*>(value), count);
        break;
    case 2:
        fillTyped<uint16_t>(dst, value, count);
        break;
    case 4:
        fillTyped<uint32_t>(dst, value, count);
        break;
    case 8:
        fillTyped<uint64_t>(dst, value, count);
        break;
    default:
        for (size_t i = 0; i < count; ++i)
            std::memcpy(dst + i * size_t(elementSize), value, size_t(elementSize));
        break;
    }
}

} // namespace

void fillElements(void* dst, const void* value, int elementSize, int count)
{
    if (count <= 0)
        return;
    fillRun(static_cast<uint8_t*>(dst), value, elementSize, size_t(count));
}

void fillElementRect(void* dst, const void* value, int elementSize, int width, int height, int rowStride)
{
    if (width <= 0 || height <= 0)
        return;
    auto* d = static_cast<uint8_t*>(dst);
    // Rows without gaps are filled as one run. Otherwise the bytes between rows stay untouched.
    if (int64_t(rowStride) == int64_t(elementSize) * width) {
        fillRun(d, value, elementSize, size_t(width) * size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y)
        fillRun(d + ptrdiff_t(y) * rowStride, value, elementSize, size_t(width));
}

void fillStridedRect(void* dst, const void* value, int elementSize, int width, int height, int elementStep,
                     int rowStride)
{
    if (elementStep == elementSize) {
        fillElementRect(dst, value, elementSize, width, height, rowStride);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    auto* d = static_cast<uint8_t*>(dst);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = d + ptrdiff_t(y) * rowStride;
        // Writes only the element at each step, leaving the bytes between, such as other
        // interleaved channels, as they were.
        for (int x = 0; x < width; ++x)
            std::memcpy(row + ptrdiff_t(x) * elementStep, value, size_t(elementSize));
    }
}

} // namespace Ilvex::DataStorage
