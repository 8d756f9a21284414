#include "datastorage/base/channel/DataChannel.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/channel/UniformTileCache.h"

#include <emmintrin.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace Ilvex::DataStorage {

namespace {

const int g_channelMetaType =
    qRegisterMetaType<DataChannel::shared_ptr_t>("Ilvex::DataStorage::DataChannel::shared_ptr_t");

inline void spinLock(std::atomic<uint8_t>& l)
{
    while (l.exchange(1, std::memory_order_acquire)) {
        // The holder keeps the lock for a few instructions; one that waits
        // this long is waiting for a holder the system has preempted (a busy
        // machine), so it lets that holder run instead of burning its slice.
        int spins = 0;
        while (l.load(std::memory_order_relaxed)) {
            _mm_pause();
            if (++spins == 4096) {
                spins = 0;
                std::this_thread::yield();
            }
        }
    }
}

inline void spinUnlock(std::atomic<uint8_t>& l)
{
    l.store(0, std::memory_order_release);
}

// Element size of a type; refused when 0 or too large for the tile's byte.
int checkedElementSize(ChannelType type)
{
    const int es = elementSizeOf(type);
    if (es <= 0 || es > 255)
        throw std::runtime_error("DataChannel with element size = " + std::to_string(es));
    return es;
}

// Tile blocks come and go by the hundred megabytes (a picture's planes freed
// and the next one's made). The C library gives the free end of its heap back
// to the system once it passes 128 KB, so every block of the next picture is
// faulted in again, page by page: a 24 MP float demosaicing took three times
// as long. From the first tile on, up to 1 GB of freed heap stay with the
// process, for any allocation; larger requests than the C library's own
// ceiling for its sliding threshold (32 MB) still get their own mapping and
// go back to the system when freed. A setting of the environment
// (MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_, GLIBC_TUNABLES) wins.
void keepFreedTileMemory()
{
#if defined(__GLIBC__)
    if (std::getenv("MALLOC_TRIM_THRESHOLD_") || std::getenv("MALLOC_MMAP_THRESHOLD_") ||
        std::getenv("GLIBC_TUNABLES"))
        return;
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace

// ---------------------------------------------------------------------------
// Tile

DataChannel::Tile::Tile(int es) : elementSize(uint8_t(es))
{
    static const bool tuned = (keepFreedTileMemory(), true);
    (void)tuned;
    data = static_cast<uint8_t*>(::operator new(blockBytes(), std::align_val_t(64)));
}

DataChannel::Tile::~Tile()
{
    freeData();
}

void DataChannel::Tile::freeData()
{
    if (data) {
        ::operator delete(data, std::align_val_t(64));
        data = nullptr;
    }
}

void DataChannel::Tile::dropCount(std::atomic<int32_t>& counter)
{
    spinLock(counterLock);
    const bool dead = counter.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
                      refcount.load(std::memory_order_acquire) == 0 &&
                      readPins.load(std::memory_order_acquire) == 0 &&
                      writePins.load(std::memory_order_acquire) == 0;
    spinUnlock(counterLock);
    if (dead)
        delete this;
}

void DataChannel::Tile::dropRef()
{
    dropCount(refcount);
}

void DataChannel::Tile::release(TileRef& ref)
{
    ref.reset();
}

void DataChannel::Tile::pin(int mode)
{
    if (mode == 1)
        writePins.fetch_add(1, std::memory_order_relaxed);
    else
        readPins.fetch_add(1, std::memory_order_relaxed);
}

void DataChannel::Tile::unpin(int mode)
{
    dropCount(mode == 1 ? writePins : readPins);
}

void DataChannel::Tile::value(void* out)
{
    if (elementSize <= 4) {
        const uint32_t v = value_.load(std::memory_order_relaxed);
        std::memcpy(out, &v, elementSize);
        return;
    }
    pin(0);
    std::memcpy(out, data, elementSize);
    unpin(0);
}

bool DataChannel::Tile::allElementsEqual() const
{
    // Every element equals its predecessor exactly when all equal the first.
    const size_t es = elementSize;
    return std::memcmp(data + es, data, es * (TileElements - 1)) == 0;
}

int DataChannel::Tile::state()
{
    int s = state_.load(std::memory_order_acquire);
    if (s != TileState_PossiblyUniform)
        return s;
    pin(0);
    const bool uniform = allElementsEqual();
    int result;
    if (uniform) {
        if (elementSize <= 4) {
            uint32_t v = 0;
            std::memcpy(&v, data, 4);
            value_.store(v, std::memory_order_relaxed);
        }
        // A writer that detached the tile meanwhile wins: the tile stays data.
        result = state_.compare_exchange_strong(s, TileState_Uniform, std::memory_order_acq_rel) ? 3 : s;
    } else {
        result = state_.compare_exchange_strong(s, TileState_Data, std::memory_order_acq_rel) ? int(TileState_Data)
                                                                                                : s;
    }
    unpin(0);
    return result;
}

bool DataChannel::Tile::checkUniform(int es)
{
    if (state_.load(std::memory_order_acquire) != TileState_PossiblyUniform)
        return state_.load(std::memory_order_acquire) == TileState_Uniform;
    (void)es;
    if (!allElementsEqual())
        return false;
    setState(TileState_Uniform);
    return true;
}

void DataChannel::Tile::setState(int s)
{
    if (s != TileState_Data && elementSize <= 4) {
        uint32_t v = 0;
        std::memcpy(&v, data, 4);
        value_.store(v, std::memory_order_relaxed);
    }
    state_.store(s, std::memory_order_release);
}

bool DataChannel::Tile::isUniformIn(int es, const IRect& area) const
{
    if (state_.load(std::memory_order_acquire) == TileState_Uniform)
        return true;
    const int w = area.width();
    const int h = area.height();
    if (w <= 0 || h <= 0)
        return true;
    const size_t esz = size_t(es);
    const uint8_t* first = data + (size_t(area.top & TileMask) * TileSize + size_t(area.left & TileMask)) * esz;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = first + size_t(y) * TileSize * esz;
        if (y > 0 && std::memcmp(row, first, esz) != 0)
            return false;
        if (w > 1 && std::memcmp(row + esz, row, esz * size_t(w - 1)) != 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Channel: construction

void DataChannel::initEmpty(const ISize& size, ChannelType type)
{
    elementSize_ = checkedElementSize(type);
    type_ = type;
    size_ = ISize(std::max(size.width, 0), std::max(size.height, 0));
    tilesX_ = int((int64_t(size_.width) + TileMask) / TileSize);
    tilesY_ = int((int64_t(size_.height) + TileMask) / TileSize);
    const int64_t count = int64_t(tilesX_) * int64_t(tilesY_);
    if (count > std::numeric_limits<int>::max())
        throw std::length_error("DataChannel too large");
    tiles_.clear();
    winX_ = winY_ = winW_ = winH_ = 0;
    TileRef zero;
    if (count > 0)
        UniformTileCache::acquire(zero, elementSize_, nullptr);
    setZero(zero.get());
}

namespace {

// The reference a window slot keeps for t: empty for the zero tile.
DataChannel::TileRef zeroEmpty(DataChannel::Tile* t, const DataChannel::Tile* zero)
{
    return DataChannel::TileRef(t == zero ? nullptr : t);
}

} // namespace

void DataChannel::setWindow(int x, int y, int w, int h)
{
    std::vector<TileRef> table(size_t(w) * size_t(h));
    tiles_.swap(table);
    winX_ = x;
    winY_ = y;
    winW_ = w;
    winH_ = h;
}

DataChannel::TileRef* DataChannel::slotRef(size_t slot) const
{
    // The whole channel (the usual end of a channel written everywhere):
    // the table is indexed by slot.
    if (winW_ == tilesX_ && winH_ == tilesY_)
        return &tiles_[slot];
    const int x = int(slot % size_t(tilesX_)) - winX_;
    const int y = int(slot / size_t(tilesX_)) - winY_;
    if (unsigned(x) >= unsigned(winW_) || unsigned(y) >= unsigned(winH_))
        return nullptr;
    return &tiles_[size_t(y) * size_t(winW_) + size_t(x)];
}

DataChannel::Tile* DataChannel::slotTile(size_t slot) const
{
    TileRef* r = slotRef(slot);
    Tile* t = r ? r->get() : nullptr;
    return t ? t : zero_;
}

void DataChannel::ensureSlot(size_t slot)
{
    const int sx = int(slot % size_t(tilesX_));
    const int sy = int(slot / size_t(tilesX_));
    widenWindow(sx, sy, sx + 1, sy + 1, true);
}

void DataChannel::reserveWindow(const IRect& pixels)
{
    const IRect r = pixels.intersected(IRect(0, 0, size_.width, size_.height));
    if (r.isEmpty())
        return;
    widenWindow(r.left / TileSize, r.top / TileSize, (r.right - 1) / TileSize + 1, (r.bottom - 1) / TileSize + 1,
                false);
}

void DataChannel::widenWindow(int tx0, int ty0, int tx1, int ty1, bool spread)
{
    for (;;) {
        lock();
        const int ox = winX_, oy = winY_, ow = winW_, oh = winH_;
        unlock();
        if (ow > 0 && oh > 0 && tx0 >= ox && ty0 >= oy && tx1 <= ox + ow && ty1 <= oy + oh)
            return;
        int x0 = tx0, y0 = ty0, x1 = tx1, y1 = ty1;
        if (ow > 0 && oh > 0) {
            if (spread) {
                // The window grows on the side of the slot by at least its
                // own size there, so that a drawing that spreads tile by
                // tile (a stroke, a shape raster row by row) rebuilds the
                // table a few times, not once per step.
                x0 = tx0 < ox ? std::max(0, std::min(tx0, ox - ow)) : ox;
                y0 = ty0 < oy ? std::max(0, std::min(ty0, oy - oh)) : oy;
                x1 = tx1 > ox + ow ? std::min(tilesX_, std::max(tx1, ox + 2 * ow)) : ox + ow;
                y1 = ty1 > oy + oh ? std::min(tilesY_, std::max(ty1, oy + 2 * oh)) : oy + oh;
            } else {
                x0 = std::min(tx0, ox);
                y0 = std::min(ty0, oy);
                x1 = std::max(tx1, ox + ow);
                y1 = std::max(ty1, oy + oh);
            }
        }
        // A window past half the channel takes all of it.
        if (2 * int64_t(x1 - x0) * int64_t(y1 - y0) > int64_t(tilesX_) * int64_t(tilesY_)) {
            x0 = y0 = 0;
            x1 = tilesX_;
            y1 = tilesY_;
        }
        // Made outside the locks: nothing allocates while a stripe is held.
        // Empty references stand for the zero tile, so the table costs no
        // reference counting.
        std::vector<TileRef> table(size_t(x1 - x0) * size_t(y1 - y0));
        lock();
        if (winX_ == ox && winY_ == oy && winW_ == ow && winH_ == oh) {
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x)
                    table[size_t(y + oy - y0) * size_t(x1 - x0) + size_t(x + ox - x0)].swap(
                        tiles_[size_t(y) * size_t(ow) + size_t(x)]);
            tiles_.swap(table);
            winX_ = x0;
            winY_ = y0;
            winW_ = x1 - x0;
            winH_ = y1 - y0;
        }
        unlock();
        // table (the old references, all moved or empty) go here, unlocked.
    }
}

void DataChannel::windowOf(const DataChannel& src, int& x, int& y, int& w, int& h)
{
    src.lock();
    x = src.winX_;
    y = src.winY_;
    w = src.winW_;
    h = src.winH_;
    src.unlock();
}

DataChannel::DataChannel() = default;

DataChannel::DataChannel(const ISize& size, ChannelType type)
{
    initEmpty(size, type);
}

DataChannel::DataChannel(const DataChannel& src)
    : RefCounted<MultiThreadedLocks>(src), Tagged(src), type_(src.type_), elementSize_(src.elementSize_),
      size_(src.size_), tilesX_(src.tilesX_), tilesY_(src.tilesY_)
{
    setZero(src.zero_);
    shareWindowOf(src);
}

void DataChannel::shareWindowOf(const DataChannel& src)
{
    int x, y, w, h;
    windowOf(src, x, y, w, h);
    setWindow(x, y, w, h);
    src.lock();
    // While the source's window is still the one read, its table is read
    // entry by entry; only a tile that may have turned uniform goes through
    // the checked look-up (a copy of a large written channel is a walk over
    // its table). A window that grew meanwhile is read slot by slot.
    const auto sameWindow = [&] { return src.winX_ == x && src.winY_ == y && src.winW_ == w && src.winH_ == h; };
    bool same = sameWindow();
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            const size_t at = size_t(ty) * size_t(w) + size_t(tx);
            const size_t slot = size_t(ty + y) * size_t(tilesX_) + size_t(tx + x);
            Tile* t = same ? src.tiles_[at].get() : src.checkedLocked(slot, true);
            if (same && t && t->rawState() == TileState_PossiblyUniform) {
                t = src.checkedLocked(slot, true);
                same = sameWindow(); // the check lets the lock go, and a writer may grow the window
            }
            if (t && t != src.zero_)
                tiles_[at] = TileRef(t);
        }
    src.unlock();
}

DataChannel::DataChannel(const DataChannel& src, ChannelType type)
    : RefCounted<MultiThreadedLocks>(src), Tagged(src)
{
    initEmpty(src.size_, type);
    if (type == src.type_) {
        shareWindowOf(src);
        return;
    }
    // Outside the source's window every element is zero; where zero
    // converts to zero the window stays as small, else it is the whole
    // channel.
    int x, y, w, h;
    windowOf(src, x, y, w, h);
    {
        uint8_t zeroIn[256] = {};
        uint8_t zeroOut[256] = {};
        if (!convertSamples(zeroOut, zeroIn, type_, src.type_, 1))
            std::memset(zeroOut, 0, sizeof zeroOut);
        for (int b = 0; b < elementSize_; ++b)
            if (zeroOut[b] != 0) {
                x = y = 0;
                w = tilesX_;
                h = tilesY_;
                break;
            }
    }
    setWindow(x, y, w, h);
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
        const size_t i = size_t(ty + y) * size_t(tilesX_) + size_t(tx + x);
        Tile* t = src.lockChecked(i);
        if (t->rawState() == TileState_Uniform) {
            uint8_t v[256];
            t->value(v);
            src.unlockSlot(i);
            uint8_t converted[256] = {};
            if (!convertSamples(converted, v, type_, src.type_, 1))
                std::memset(converted, 0, sizeof converted);
            setTileValue(int(i), converted);
            continue;
        }
        t->pin(0);
        src.unlockSlot(i);
        try {
            *slotRef(i) = TileRef(new Tile(elementSize_));
            TileReadWrite w(this, int(i), 0);
            // An unsupported pair leaves zeros rather than uninitialised memory.
            if (!convertSamples(w.data(), t->data, type_, src.type_, TileElements))
                std::memset(w.data(), 0, size_t(elementSize_) * TileElements);
        } catch (...) {
            t->unpin(0);
            throw;
        }
        t->unpin(0);
        }
}

DataChannel::~DataChannel()
{
    releaseTiles();
    setZero(nullptr);
}

void DataChannel::setZero(Tile* zero)
{
    if (zero)
        zero->addRef();
    if (Tile* old = zero_)
        old->dropRef();
    zero_ = zero;
}

void DataChannel::releaseTiles()
{
    std::vector<TileRef> old;
    lock();
    old.swap(tiles_);
    winX_ = winY_ = winW_ = winH_ = 0;
    unlock();
}

DataChannel& DataChannel::operator=(const DataChannel& other)
{
    DataChannel copy(other);
    swap(copy);
    return *this;
}

DataChannel& DataChannel::operator=(DataChannel&& other)
{
    swap(other);
    return *this;
}

void DataChannel::swap(DataChannel& other)
{
    if (&other == this)
        return;
    lock();
    other.lock();
    std::swap(type_, other.type_);
    std::swap(elementSize_, other.elementSize_);
    std::swap(size_, other.size_);
    std::swap(tilesX_, other.tilesX_);
    std::swap(tilesY_, other.tilesY_);
    std::swap(winX_, other.winX_);
    std::swap(winY_, other.winY_);
    std::swap(winW_, other.winW_);
    std::swap(winH_, other.winH_);
    tiles_.swap(other.tiles_);
    std::swap(zero_, other.zero_);
    other.unlock();
    unlock();
}

void DataChannel::resize(const ISize& newSize, bool keepContent)
{
    DataChannel fresh(newSize, type_);
    const ISize oldSize = size_;
    const int keptX = std::min(tilesX_, fresh.tilesX_);
    const int keptY = std::min(tilesY_, fresh.tilesY_);
    if (keepContent && keptX > 0 && keptY > 0) {
        // Only the window's part of the kept tiles holds anything but zero.
        int wx, wy, ww, wh;
        windowOf(*this, wx, wy, ww, wh);
        const int x0 = std::min(wx, keptX), y0 = std::min(wy, keptY);
        const int x1 = std::min(wx + ww, keptX), y1 = std::min(wy + wh, keptY);
        if (x1 > x0 && y1 > y0) {
            // fresh is not shared yet: no lock needed for it.
            fresh.setWindow(x0, y0, x1 - x0, y1 - y0);
            lock();
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    fresh.tiles_[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)] =
                        zeroEmpty(checkedLocked(size_t(y) * size_t(tilesX_) + size_t(x), true), zero_);
            unlock();
        }
    }
    swap(fresh);
    fresh.releaseTiles(); // old content goes first, so kept tiles become private again
    if (!keepContent || keptX == 0 || keptY == 0)
        return;

    // Elements beyond the old edge inside kept tiles carry no meaning; where
    // the channel grew they become visible, so they are cleared.
    const int keptW = std::min(size_.width, keptX * TileSize);
    const int keptH = std::min(size_.height, keptY * TileSize);
    if (keptW > oldSize.width)
        fillRect(*this, IRect(oldSize.width, 0, keptW, keptH), nullptr);
    if (keptH > oldSize.height)
        fillRect(*this, IRect(0, oldSize.height, keptW, keptH), nullptr);

    // A kept data tile whose valid area shrank may be uniform over the new,
    // smaller area; it is replaced by the cached tile like any written edge
    // tile, so a data tile never is uniform over its valid area.
    for (int y = 0; y < keptY; ++y)
        for (int x = 0; x < keptX; ++x) {
            const bool narrower = x == tilesX_ - 1 && size_.width - x * TileSize < TileSize &&
                                  size_.width < oldSize.width;
            const bool shorter = y == tilesY_ - 1 && size_.height - y * TileSize < TileSize &&
                                 size_.height < oldSize.height;
            if (narrower || shorter)
                normaliseEdgeTile(size_t(y) * size_t(tilesX_) + size_t(x));
        }
}

void DataChannel::normaliseEdgeTile(size_t slot)
{
    Tile* t = lockChecked(slot);
    if (t->rawState() != TileState_Data) {
        unlockSlot(slot);
        return;
    }
    t->pin(0);
    unlockSlot(slot);
    const bool uniform = t->isUniformIn(elementSize_, validTileRect(int(slot)));
    uint8_t v[256];
    std::memcpy(v, t->data, size_t(elementSize_));
    if (uniform) {
        TileRef cached;
        UniformTileCache::acquire(cached, elementSize_, v);
        replaceSlotIf(slot, t, cached);
    }
    t->unpin(0);
}

// ---------------------------------------------------------------------------
// Channel: locking and the lazy uniform check

void DataChannel::lock() const
{
    for (LockStripe& s : locks_)
        spinLock(s.flag);
}

void DataChannel::unlock() const
{
    for (size_t i = LockStripes; i-- > 0;)
        spinUnlock(locks_[i].flag);
}

void DataChannel::lockSlot(size_t slot) const
{
    spinLock(locks_[slot % LockStripes].flag);
}

void DataChannel::unlockSlot(size_t slot) const
{
    spinUnlock(locks_[slot % LockStripes].flag);
}

DataChannel::Tile* DataChannel::lockChecked(size_t slot) const
{
    lockSlot(slot);
    return checkedLocked(slot, false);
}

DataChannel::Tile* DataChannel::checkedLocked(size_t slot, bool all) const
{
    for (;;) {
        Tile* t = slotTile(slot);
        if (t->rawState() != TileState_PossiblyUniform)
            return t;
        {
            TileRef held(t);
            if (all)
                unlock();
            else
                unlockSlot(slot);
            resolveSlot(slot, held);
        } // the temporary reference goes before the lock is taken again
        if (all)
            lock();
        else
            lockSlot(slot);
    }
}

void DataChannel::resolveSlot(size_t slot, const TileRef& ref) const
{
    if (ref->state() != 3)
        return;
    // Readers never fail on the lazy check: when the cache cannot take the
    // tile, it stays a uniform tile outside the cache.
    try {
        TileRef shared(ref);
        UniformTileCache::share(shared, elementSize_);
        if (shared.get() != ref.get())
            const_cast<DataChannel*>(this)->replaceSlotIf(slot, ref.get(), shared);
    } catch (...) {
    }
}

bool DataChannel::replaceSlotIf(size_t slot, const Tile* expected, TileRef& replacement)
{
    if (slot >= size_t(tileCount()))
        return false;
    for (;;) {
        lockSlot(slot);
        if (TileRef* r = slotRef(slot)) {
            const bool same = (r->get() ? r->get() : zero_) == expected;
            if (same)
                r->swap(replacement);
            unlockSlot(slot);
            return same; // replacement now holds the slot's old reference, dropped by the caller
        }
        // Outside the window the slot holds the zero tile.
        const bool stays = expected != zero_ || replacement.get() == zero_;
        unlockSlot(slot);
        if (stays)
            return expected == zero_;
        ensureSlot(slot);
    }
}

// ---------------------------------------------------------------------------
// Channel: table

IRect DataChannel::tileRect(int slot) const
{
    const int x = tilesX_ ? slot % tilesX_ : 0;
    const int y = tilesX_ ? slot / tilesX_ : 0;
    return IRect(x * TileSize, y * TileSize, x * TileSize + TileSize, y * TileSize + TileSize);
}

IRect DataChannel::validTileRect(int slot) const
{
    return tileRect(slot).clippedTo(size_.width, size_.height);
}

bool DataChannel::isEdgeSlot(size_t slot) const
{
    const size_t x = slot % size_t(tilesX_);
    const size_t y = slot / size_t(tilesX_);
    return (x == size_t(tilesX_) - 1 && (size_.width & TileMask) != 0) ||
           (y == size_t(tilesY_) - 1 && (size_.height & TileMask) != 0);
}

void DataChannel::setTileValue(int slot, const void* value)
{
    TileRef cached;
    UniformTileCache::acquire(cached, elementSize_, value);
    for (;;) {
        lockSlot(size_t(slot));
        if (TileRef* r = slotRef(size_t(slot))) {
            r->swap(cached);
            unlockSlot(size_t(slot));
            return;
        }
        const bool zero = cached.get() == zero_;
        unlockSlot(size_t(slot));
        if (zero)
            return;
        ensureSlot(size_t(slot));
    }
}

void DataChannel::tileValue(int slot, void* out) const
{
    Tile* t = lockChecked(size_t(slot));
    t->value(out);
    unlockSlot(size_t(slot));
}

bool DataChannel::isTileUniform(int slot) const
{
    Tile* t = lockChecked(size_t(slot));
    const bool uniform = t->rawState() != TileState_Data;
    unlockSlot(size_t(slot));
    return uniform;
}

void DataChannel::shareTile(int dstSlot, const DataChannel& src, int srcSlot)
{
    TileRef previous;
    if (&src == this) {
        // Both table' stripes, the lower first (lock() takes them in index
        // order too).
        const size_t a = size_t(srcSlot) % LockStripes, b = size_t(dstSlot) % LockStripes;
        for (;;) {
            lockChecked(size_t(srcSlot));
            unlockSlot(size_t(srcSlot));
            spinLock(locks_[std::min(a, b)].flag);
            if (a != b)
                spinLock(locks_[std::max(a, b)].flag);
            Tile* t = slotTile(size_t(srcSlot));
            const bool resolved = t->rawState() != TileState_PossiblyUniform;
            TileRef* dst = slotRef(size_t(dstSlot));
            const bool grow = resolved && !dst && t != zero_;
            if (resolved && dst) {
                previous = TileRef(t);
                dst->swap(previous);
            }
            if (a != b)
                spinUnlock(locks_[std::max(a, b)].flag);
            spinUnlock(locks_[std::min(a, b)].flag);
            if (grow)
                ensureSlot(size_t(dstSlot));
            else if (resolved)
                return;
        }
    }
    for (;;) {
        // Resolve a possibly uniform source tile first: the cache is never
        // entered while a channel lock is held.
        src.lockChecked(size_t(srcSlot));
        src.unlockSlot(size_t(srcSlot));
        lockSlot(size_t(dstSlot));
        src.lockSlot(size_t(srcSlot));
        Tile* t = src.slotTile(size_t(srcSlot));
        if (t->rawState() != TileState_PossiblyUniform) {
            TileRef* dst = slotRef(size_t(dstSlot));
            if (dst) {
                previous = TileRef(t);
                dst->swap(previous);
            }
            src.unlockSlot(size_t(srcSlot));
            unlockSlot(size_t(dstSlot));
            // Zero stays outside the window; anything else widens it first.
            if (dst || t == zero_)
                return;
            ensureSlot(size_t(dstSlot));
            continue;
        }
        src.unlockSlot(size_t(srcSlot));
        unlockSlot(size_t(dstSlot));
    }
}

DataChannel::Tile* DataChannel::tileAt(int slot) const
{
    const size_t n = size_t(slot);
    if (slot < 0 || slot >= tileCount())
        throw std::out_of_range("DataChannel::tileAt");
    lockSlot(n);
    Tile* t = slotTile(n);
    unlockSlot(n);
    return t;
}

// ---------------------------------------------------------------------------
// Channel: queries

void DataChannel::diffTiles(const DataChannel& other, RectRegion& region) const
{
    if (&other == this)
        return;
    const IRect full(0, 0, size_.width, size_.height);
    if (!(size_ == other.size_)) {
        region.add(full);
        return;
    }
    if (region.count() == 1 && region.bounds() == full)
        return;
    // Differences are noted under the locks and added afterwards, so nothing
    // allocates while a spin lock is held.
    const size_t count = size_t(tileCount());
    std::vector<uint8_t> differs(count, 0);
    lock();
    other.lock();
    for (size_t i = 0; i < count; ++i) {
        Tile* a = slotTile(i);
        Tile* b = other.slotTile(i);
        if (a->rawState() == TileState_PossiblyUniform || b->rawState() == TileState_PossiblyUniform) {
            // Resolve outside both locks, then carry on from this slot.
            other.unlock();
            unlock();
            lockChecked(i);
            unlockSlot(i);
            other.lockChecked(i);
            other.unlockSlot(i);
            lock();
            other.lock();
            --i;
            continue;
        }
        differs[i] = a != b;
    }
    other.unlock();
    unlock();
    for (size_t i = 0; i < differs.size(); ++i)
        if (differs[i]) {
            const int x = int(i % size_t(tilesX_)) * TileSize;
            const int y = int(i / size_t(tilesX_)) * TileSize;
            region.add(IRect(x, y, x + TileSize, y + TileSize));
        }
    region.intersect(full);
}

namespace {

bool elementsEqualTo(const uint8_t* p, const uint8_t* value, int es, int count)
{
    switch (es) {
    case 1:
        for (int i = 0; i < count; ++i)
            if (p[i] != value[0])
                return false;
        return true;
    case 2: {
        uint16_t v, e;
        std::memcpy(&v, value, 2);
        for (int i = 0; i < count; ++i) {
            std::memcpy(&e, p + 2 * i, 2);
            if (e != v)
                return false;
        }
        return true;
    }
    case 4: {
        uint32_t v, e;
        std::memcpy(&v, value, 4);
        for (int i = 0; i < count; ++i) {
            std::memcpy(&e, p + 4 * i, 4);
            if (e != v)
                return false;
        }
        return true;
    }
    default:
        for (int i = 0; i < count; ++i)
            if (std::memcmp(p + size_t(i) * size_t(es), value, size_t(es)) != 0)
                return false;
        return true;
    }
}

} // namespace

bool DataChannel::isUniform(const IRect& rect, void* valueOut) const
{
    const IRect r = rect.clippedTo(size_.width, size_.height);
    if (r.isEmpty())
        return true;
    const int es = elementSize_;
    uint8_t common[256];
    bool haveValue = false;
    const int x0 = r.left >> TileShift, x1 = int((int64_t(r.right) + TileMask) >> TileShift);
    const int y0 = r.top >> TileShift, y1 = int((int64_t(r.bottom) + TileMask) >> TileShift);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
            const size_t slot = size_t(ty) * size_t(tilesX_) + size_t(tx);
            Tile* t = lockChecked(slot);
            if (t->rawState() == TileState_Uniform) {
                uint8_t v[256];
                t->value(v);
                unlockSlot(slot);
                if (!haveValue) {
                    std::memcpy(common, v, size_t(es));
                    haveValue = true;
                } else if (std::memcmp(common, v, size_t(es)) != 0) {
                    return false;
                }
                continue;
            }
            const IRect valid = validTileRect(int(slot));
            if (r.contains(valid)) {
                // A completed data tile is never uniform over its valid area.
                unlockSlot(slot);
                return false;
            }
            t->pin(0);
            unlockSlot(slot);
            const IRect part = valid.intersected(r);
            const uint8_t* base = t->data;
            auto at = [&](int x, int y) {
                return base + (size_t(y & TileMask) * TileSize + size_t(x & TileMask)) * size_t(es);
            };
            if (!haveValue) {
                std::memcpy(common, at(part.left, part.top), size_t(es));
                haveValue = true;
            }
            bool same = true;
            for (int y = part.top; y < part.bottom && same; ++y)
                same = elementsEqualTo(at(part.left, y), common, es, part.width());
            t->unpin(0);
            if (!same)
                return false;
        }
    if (valueOut && haveValue)
        std::memcpy(valueOut, common, size_t(es));
    return true;
}

bool DataChannel::isUniform(void* valueOut) const
{
    return isUniform(IRect(0, 0, size_.width, size_.height), valueOut);
}

// ---------------------------------------------------------------------------
// Write protocol

namespace {

// Copies the block except the elements of area (tile coordinates, already
// clipped to the tile): the rows above and below it whole, the columns left
// and right of it on its rows.
void copyOutside(uint8_t* dst, const uint8_t* src, size_t es, const IRect& area)
{
    const size_t row = size_t(TileSize) * es;
    if (area.isEmpty()) {
        std::memcpy(dst, src, row * TileSize);
        return;
    }
    std::memcpy(dst, src, row * size_t(area.top));
    const size_t left = size_t(area.left) * es;
    const size_t rightAt = size_t(area.right) * es;
    if (left > 0 || rightAt < row)
        for (int y = area.top; y < area.bottom; ++y) {
            const size_t at = size_t(y) * row;
            std::memcpy(dst + at, src + at, left);
            std::memcpy(dst + at + rightAt, src + at + rightAt, row - rightAt);
        }
    const size_t below = row * size_t(area.bottom);
    std::memcpy(dst + below, src + below, row * TileSize - below);
}

} // namespace

DataChannel::Tile* DataChannel::pinForWrite(size_t slot, const IRect* overwritten)
{
    const IRect area = overwritten ? overwritten->intersected(IRect(0, 0, TileSize, TileSize)) : IRect();
    for (;;) {
        lockSlot(slot);
        TileRef* r = slotRef(slot);
        if (!r) {
            unlockSlot(slot);
            ensureSlot(slot);
            continue;
        }
        Tile* t = r->get() ? r->get() : zero_;
        if (t->refcount.load(std::memory_order_acquire) <= 1) {
            // Private: written in place.
            t->pin(1);
            t->state_.store(TileState_Data, std::memory_order_release);
            unlockSlot(slot);
            return t;
        }
        // Shared: copy it outside the lock, then put the copy into the slot
        // if the slot still holds the tile that was copied.
        TileRef shared(t);
        unlockSlot(slot);
        TileRef fresh(new Tile(elementSize_));
        copyOutside(fresh->data, shared->data, size_t(elementSize_), area);
        fresh->pin(1);
        Tile* copy = fresh.get();
        if (replaceSlotIf(slot, t, fresh))
            return copy; // fresh now holds the slot's old reference, dropped here
        copy->unpin(1); // the slot changed meanwhile: start again
    }
}

void DataChannel::completeWrite(size_t slot, Tile* t, int checkMode)
{
    // Not the last writer: drop this pin only (never the last pin, so no
    // free test is needed).
    int n = t->writePins.load(std::memory_order_acquire);
    while (n > 1) {
        if (t->writePins.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
            return;
    }
    const int es = t->elementSize;
    if (slot >= size_t(tileCount())) {
        t->unpin(1);
        return;
    }
    // Runs from cursor destructors: a failed cache insertion leaves the tile
    // as it is instead of escaping.
    if (isEdgeSlot(slot)) {
        if (t->isUniformIn(es, validTileRect(int(slot)))) {
            uint8_t v[256];
            std::memcpy(v, t->data, size_t(es));
            try {
                TileRef cached;
                UniformTileCache::acquire(cached, es, v);
                replaceSlotIf(slot, t, cached);
            } catch (...) {
            }
        }
        t->unpin(1);
        return;
    }
    if (checkMode == 1) {
        t->setState(TileState_PossiblyUniform);
        if (t->checkUniform(es)) {
            try {
                TileRef ref(t);
                UniformTileCache::share(ref, es);
                if (ref.get() != t)
                    replaceSlotIf(slot, t, ref);
            } catch (...) {
            }
        }
        t->unpin(1);
        return;
    }
    // Quick probe of both ends of the block.
    const uint8_t* d = t->data;
    const size_t esz = size_t(es);
    bool pass;
    if (es == 1 || es == 2 || es == 4) {
        const uint8_t* last = d + esz * TileElements - 64;
        pass = std::memcmp(d + esz, d, 64 - esz) == 0 && std::memcmp(last + esz, last, 64 - esz) == 0 &&
               std::memcmp(last, d, esz) == 0;
    } else {
        const size_t probe = 64 / esz >= 4 ? 64 / esz : 3;
        const uint8_t* last = d + esz * (TileElements - probe);
        pass = std::memcmp(last + esz, last, esz * (probe - 1)) == 0 &&
               std::memcmp(d + esz, d, esz * (probe - 1)) == 0 && std::memcmp(d, last, esz) == 0;
    }
    if (pass)
        t->setState(TileState_PossiblyUniform);
    t->unpin(1);
}

} // namespace Ilvex::DataStorage
