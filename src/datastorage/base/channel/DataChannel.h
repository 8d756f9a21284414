#pragma once

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <QMetaType>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex {

class RectRegion;

namespace DataStorage {

class DataPyramid;

// Tile geometry: 64 x 64 elements, row-major inside the block.
inline constexpr int TileSize = 64;
inline constexpr int TileShift = 6;
inline constexpr int TileMask = TileSize - 1;
inline constexpr int TileElements = TileSize * TileSize;

// Element fill routines. Element sizes 1, 2, 4 and 8 are stored with stores
// of that width, other sizes with one memory copy per element.
// count <= 0 writes nothing.
void fillElements(void* dst, const void* value, int elementSize, int count);
// width elements in each of height rows, rowStride bytes apart.
void fillElementRect(void* dst, const void* value, int elementSize, int width, int height, int rowStride);
// As fillElementRect, with consecutive elements of a row elementStep bytes
// apart (one component of interleaved pixels).
void fillStridedRect(void* dst, const void* value, int elementSize, int width, int height, int elementStep,
                     int rowStride);

// A single-component raster of one ChannelType stored as 64 x 64 tiles.
//
// Copying a channel copies only tile references; a tile is copied when a
// write cursor is put on a shared one. A tile whose elements are all equal is
// replaced by the one process-wide cached tile of that value (see
// UniformTileCache), so tile identity (pointer equality) tells whether two
// slots hold the same content.
//
// Only a window of the slots owns memory: a tile rectangle around the tiles that
// ever held anything but zero. Every slot outside it reads as the cached zero
// tile, so a large channel that holds a small drawing (a layer's cache planes
// at document size) costs the window's slots, not one per tile of its size.
// The window grows when a tile outside it is written or given a tile other
// than zero, by at least its own size on that side (a stroke that spreads
// tile by tile rebuilds the table a few times), and takes the whole channel
// past half of it; it never shrinks. Slots of the window that hold zero keep
// an empty reference, so a table is made and dropped without touching the
// zero tile's count.
//
// The slot vector is guarded by one-byte spin locks (striped by slot); element
// data is not locked: concurrent writers must write different tiles (or
// elements).
class DataChannel : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    enum TileState : int {
        TileState_Data = 0,            // not known to be uniform
        TileState_Uniform = 1,         // all 4096 elements are equal
        TileState_PossiblyUniform = 2, // the end-of-write probe passed; scanned on the next query
    };

    struct Tile;
    class TileRef;
    class TileReadOnly;
    class TileReadWrite;
    using shared_ptr_t = SharedPtr<DataChannel>;

    // An empty 0 x 0 channel of type -1.
    DataChannel();
    // Every slot refers to the cached zero tile. Type 0 (and element sizes
    // above 255) throw std::runtime_error.
    DataChannel(const ISize& size, ChannelType type);
    // Shares every tile of src; draws a new serial.
    DataChannel(const DataChannel& src);
    // Converting copy: uniform tiles become cached tiles of the converted
    // value, data tiles are converted into private tiles. The same type
    // shares the tiles.
    DataChannel(const DataChannel& src, ChannelType type);
    ~DataChannel() override;

    // Both keep this channel's serial and reference count.
    DataChannel& operator=(const DataChannel& other);
    DataChannel& operator=(DataChannel&& other);

    // Exchanges type, size, tile counts and slots (not counts nor serials).
    void swap(DataChannel& other);

    // Rebuilds the slot vector for the new size. With keepContent the tiles
    // at tile positions that exist in both sizes are kept (shared); elements
    // that lay beyond the old edge and are inside the new size read as zero.
    void resize(const ISize& newSize, bool keepContent);

    ChannelType type() const { return type_; }
    int elementSize() const { return elementSize_; }
    const ISize& size() const { return size_; }
    int width() const { return size_.width; }
    int height() const { return size_.height; }
    int tilesX() const { return tilesX_; }
    int tilesY() const { return tilesY_; }
    int tileCount() const;
    // The tile rect of a slot, and that rect clipped to the channel.
    IRect tileRect(int slot) const;
    IRect validTileRect(int slot) const;

    // The slot refers to the cached uniform tile of the value (null = zero).
    void setTileValue(int slot, const void* value);
    // Copies the slot's uniform value (element size bytes); meaningful only
    // for a uniform tile.
    void tileValue(int slot, void* out) const;
    bool isTileUniform(int slot) const;
    // The slot takes a reference on src's tile (src may be this channel).
    void shareTile(int dstSlot, const DataChannel& src, int srcSlot);
    // Bounds-checked (std::out_of_range); no reference is taken.
    Tile* tileAt(int slot) const;
    // Gives the slots of the tiles under the pixels (clipped) room in the
    // table at once, for a drawing that knows its bounds before it writes
    // them: the table is then built once instead of growing as the drawing
    // spreads. No content changes; the slots keep the zero tile.
    void reserveWindow(const IRect& pixels);

    // Adds the tile areas where the two channels hold different tiles
    // (this channel's full rect when the sizes differ).
    void diffTiles(const DataChannel& other, RectRegion& region) const;

    // Whether all elements of the rect (clipped to the channel) are equal;
    // the common value goes to valueOut when true and not null. An empty
    // clipped rect yields true and leaves valueOut untouched.
    bool isUniform(const IRect& rect, void* valueOut) const;
    bool isUniform(void* valueOut) const;

    // Copies every rect R of the region (source coordinates) to
    // R.topLeft + offset in this channel.
    void copyRegion(const DataChannel& src, const RectRegion& region, const IPoint& offset);
    // The region is in this channel's coordinates; each rect is read from src
    // at R - offset (clipped to src).
    void copyRegionFrom(const RectRegion& region, const DataChannel& src, const IPoint& offset);
    // Copies srcRect of the pyramid's base-level channel of the id so that its
    // top-left lands at dstPos; clipped to both sides; an absent channel or
    // an id above 16 copies nothing.
    void copyFromPyramid(const DataPyramid& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos);

    // Drops every slot's reference and empties the slot vector.
    void releaseTiles();

private:
    // The slot vector is guarded by striped one-byte spin locks: slot n
    // belongs to stripe n mod LockStripes. Operations on one slot take its
    // stripe only, so threads working on different tiles seldom meet on a
    // lock; operations on the whole vector take every stripe, in index order.
    static constexpr size_t LockStripes = 64;
    void lock() const;   // every stripe
    void unlock() const; // every stripe
    void lockSlot(size_t slot) const;
    void unlockSlot(size_t slot) const;
    // Locks the slot's stripe and returns the slot's tile after the lazy
    // uniform check; the stripe is held on return (unlockSlot).
    Tile* lockChecked(size_t slot) const;
    // As lockChecked with the slot's stripe (all == false) or every stripe
    // (all == true) already held. What is held is dropped while a possibly
    // uniform tile is scanned and shared, so the cache mutex is never taken
    // under a spin lock.
    Tile* checkedLocked(size_t slot, bool all) const;
    // The slot's reference inside the window, null outside it (the slot then
    // holds the zero tile). Read under the slot's stripe or every stripe.
    TileRef* slotRef(size_t slot) const;
    Tile* slotTile(size_t slot) const;
    // Widens the window to take in the slot (every stripe taken; none may be
    // held by the caller).
    void ensureSlot(size_t slot);
    // Widens the window to take in the tiles [tx0, tx1) x [ty0, ty1): by
    // spreading (at least doubling on the side it grows) or to just their
    // union with the window.
    void widenWindow(int tx0, int ty0, int tx1, int ty1, bool spread);
    // Scans a possibly uniform tile (held by ref) and, when it turns out
    // uniform, puts the cached tile of its value into the slot. No lock held.
    void resolveSlot(size_t slot, const TileRef& ref) const;
    // Swaps replacement into the slot when the slot still holds expected.
    bool replaceSlotIf(size_t slot, const Tile* expected, TileRef& replacement);
    // The write protocol behind TileReadWrite. A shared tile is copied before
    // it is written; with overwritten (tile coordinates) the elements inside
    // that area are not copied, since the caller sets every one of them.
    Tile* pinForWrite(size_t slot, const IRect* overwritten = nullptr);
    void completeWrite(size_t slot, Tile* tile, int checkMode);
    bool isEdgeSlot(size_t slot) const;
    // Replaces a kept data tile whose valid area shrank by the cached tile
    // when the smaller valid area is uniform.
    void normaliseEdgeTile(size_t slot);
    void initEmpty(const ISize& size, ChannelType type);
    // A fresh slot vector for the window, every slot the zero tile; only on
    // a channel no other thread sees yet.
    void setWindow(int x, int y, int w, int h);
    // The window and slots of src, its tiles shared (construction only).
    void shareWindowOf(const DataChannel& src);
    static void windowOf(const DataChannel& src, int& x, int& y, int& w, int& h);
    // Takes a reference on zero and drops the one on the tile before.
    void setZero(Tile* zero);

    ChannelType type_ = ChannelType_UInt8;
    int elementSize_ = 1;
    ISize size_{0, 0};
    int tilesX_ = 0;
    int tilesY_ = 0;
    // The window in tile coordinates and its slots, row by row.
    // An empty reference inside it stands for the zero tile.
    int winX_ = 0, winY_ = 0, winW_ = 0, winH_ = 0;
    mutable std::vector<TileRef> tiles_;
    // The cached zero tile of the element size: what every slot outside the
    // window holds; one counted reference (setZero).
    Tile* zero_ = nullptr;
    // The stripes share one cache line of their own: a channel costs a line
    // for its locks, not one per stripe (many thousand small layers each
    // keep several channels). Threads that work on different tiles of one
    // channel meet on that line only for the few instructions a slot is held.
    struct LockStripe {
        std::atomic<uint8_t> flag{0};
    };
    alignas(64) mutable LockStripe locks_[LockStripes];
};

// One 64 x 64 block with a 32-byte header. Freed (block and header) when a
// decrement of refcount, readPins or writePins leaves all three at 0.
struct DataChannel::Tile {
    std::atomic<int32_t> refcount{0};  // counted references (slots, cache entries, temporaries)
    std::atomic<int32_t> readPins{0};  // read cursors on the tile
    std::atomic<int32_t> writePins{0}; // write cursors on the tile
    std::atomic<uint32_t> value_{0};   // uniform value for element sizes up to 4
    uint8_t* data = nullptr;           // elementSize x 4096 bytes, always present
    std::atomic<int32_t> state_{TileState_Data};
    uint8_t elementSize = 0;
    // Serialises decrements with their free test: a reference can move
    // between the three counters (a pin taken, then a reference dropped), so
    // testing the other two counters after a lone atomic decrement could see
    // all three at 0 twice or too early.
    std::atomic<uint8_t> counterLock{0};

    explicit Tile(int elementSize);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    void freeData();
    void addRef() { refcount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one counted reference (may free the tile).
    void dropRef();
    static void release(TileRef& ref);
    // Mode 1 counts a writer, any other mode a reader.
    void pin(int mode);
    void unpin(int mode);

    // Copies the uniform value (element size bytes).
    void value(void* out);
    // The state; a possibly uniform tile is scanned first: 3 when it has just
    // become uniform, 0 when the scan failed.
    int state();
    int rawState() const { return state_.load(std::memory_order_acquire); }
    // For a possibly uniform tile a full scan (uniform -> state 1, true);
    // otherwise whether the state is uniform.
    bool checkUniform(int elementSize);
    void setState(int state);
    // Whether the tile is uniform, or every element of the area (left and top
    // taken modulo 64) equals the area's top-left element.
    bool isUniformIn(int elementSize, const IRect& area) const;
    size_t blockBytes() const { return size_t(elementSize) * TileElements; }

private:
    void dropCount(std::atomic<int32_t>& counter);
    bool allElementsEqual() const;
};

static_assert(sizeof(DataChannel::Tile) == 32, "tile header is 32 bytes");

// A counted reference to a tile: copies add a reference, destruction drops it.
class DataChannel::TileRef {
public:
    TileRef() = default;
    explicit TileRef(Tile* t) : t_(t) { if (t_) t_->addRef(); }
    TileRef(const TileRef& o) : t_(o.t_) { if (t_) t_->addRef(); }
    TileRef(TileRef&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    ~TileRef() { reset(); }
    TileRef& operator=(const TileRef& o) { TileRef(o).swap(*this); return *this; }
    TileRef& operator=(TileRef&& o) noexcept { TileRef(std::move(o)).swap(*this); return *this; }

    void reset() { if (Tile* t = t_) { t_ = nullptr; t->dropRef(); } }
    void swap(TileRef& o) noexcept { Tile* t = t_; t_ = o.t_; o.t_ = t; }
    Tile* get() const { return t_; }
    Tile* operator->() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }

private:
    Tile* t_ = nullptr;
};

inline int DataChannel::tileCount() const { return tilesX_ * tilesY_; }

// Pins one tile of a channel for reading. Used by one thread; holds no
// reference on the channel, which must outlive it.
class DataChannel::TileReadOnly {
public:
    TileReadOnly(const DataChannel* channel, int tileNum);
    explicit TileReadOnly(const DataChannel& channel);
    TileReadOnly(const TileReadOnly& o);
    TileReadOnly& operator=(const TileReadOnly& o);
    // Re-targets the cursor at the channel with no tile.
    TileReadOnly& operator=(const DataChannel& channel);
    ~TileReadOnly();

    void switchTo(int tileNum);
    void switchTo(const IPoint& tilePos);
    // The current tile's uniform value; only meaningful for a uniform tile.
    void value(void* out) const;

    bool isOnTile() const;
    const DataChannel* channel() const { return channel_; }
    int tileNum() const { return tNum_; }
    const uint8_t* data() const { return data_; }
    template <class T>
    const T* dataAs() const { return reinterpret_cast<const T*>(data_); }
    Tile* tile() const { return tile_; }

private:
    void attach();
    void detachTile();

    const DataChannel* channel_ = nullptr;
    int tNum_ = -1;
    const uint8_t* data_ = nullptr;
    Tile* tile_ = nullptr;
};

// Makes one tile of a channel private and pins it for writing; when the last
// write cursor leaves the tile, the end-of-write check runs (checkMode 1: full
// scan, so a uniform tile goes back into the cache at once; otherwise a quick
// probe of both ends). Used by one thread; the channel must outlive it.
class DataChannel::TileReadWrite {
public:
    TileReadWrite(DataChannel* channel, int tileNum, int checkMode);
    explicit TileReadWrite(DataChannel& channel);
    // A second writer on the same tile; only the last to leave runs the check.
    TileReadWrite(const TileReadWrite& o);
    TileReadWrite& operator=(const TileReadWrite& o);
    TileReadWrite& operator=(DataChannel& channel);
    ~TileReadWrite();

    void switchTo(int tileNum);
    void switchTo(const IPoint& tilePos);
    // As switchTo, for a writer that sets every element of area (tile
    // coordinates, clipped to 0 .. 64) before anything reads them: a shared
    // tile is copied only outside the area, so a whole-tile overwrite copies
    // nothing. Elements of the area hold no defined value until written.
    void switchToOverwrite(int tileNum, const IRect& area);
    // Leaves the current tile (end-of-write check).
    void release();

    bool isOnTile() const;
    DataChannel* channel() const { return channel_; }
    int tileNum() const { return tNum_; }
    int checkMode() const { return checkMode_; }
    uint8_t* data() const { return data_; }
    template <class T>
    T* dataAs() const { return reinterpret_cast<T*>(data_); }
    Tile* tile() const { return tile_; }

private:
    void attach(const IRect* overwritten = nullptr);
    void moveTo(int tileNum, const IRect* overwritten);
    void leave();

    DataChannel* channel_ = nullptr;
    int tNum_ = -1;
    uint8_t* data_ = nullptr;
    Tile* tile_ = nullptr;
    int checkMode_ = 0;
};

} // namespace DataStorage
} // namespace Ilvex

Q_DECLARE_METATYPE(Ilvex::DataStorage::DataChannel::shared_ptr_t)
