#pragma once

// Random access to the elements of one channel through six pinned tiles.
//
// A propagation that visits neighbours of neighbours stays on a few tiles at
// a time; keeping a cursor on each of them avoids a tile-table look-up (and
// a pin and unpin) for every element. Slots are replaced round robin, not by
// least recent use: the slot after the last used one is moved when no slot
// holds the tile of the point.
//
// Cursor is DataChannel::TileReadOnly or DataChannel::TileReadWrite, E the
// element type (its size must be the channel's element size). Used by one
// thread; the channel must outlive the cache.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <array>
#include <optional>
#include <type_traits>

namespace Ilvex::DataStorage {

template <class Cursor, class E>
class TileCursorCache {
public:
    static constexpr int Slots = 6;
    using Channel = std::conditional_t<std::is_same_v<Cursor, DataChannel::TileReadOnly>, const DataChannel,
                                       DataChannel>;
    using Element = std::conditional_t<std::is_same_v<Cursor, DataChannel::TileReadOnly>, const E, E>;

    // Unbound: bind before the first at().
    TileCursorCache() = default;
    explicit TileCursorCache(Channel& channel) { bind(channel); }
    TileCursorCache(const TileCursorCache&) = delete;
    TileCursorCache& operator=(const TileCursorCache&) = delete;

    // Points all six cursors at the channel, none on a tile yet.
    void bind(Channel& channel)
    {
        for (Slot& s : slots_) {
            s.cursor.emplace(channel);
            s.rect = IRect();
        }
        last_ = -1;
    }

    bool isBound() const { return slots_[0].cursor.has_value(); }

    // The element at p (inside the channel; not checked), valid until the
    // cache moves the slot that holds it.
    Element* at(const IPoint& p)
    {
        if (last_ >= 0 && slots_[size_t(last_)].rect.contains(p))
            return element(slots_[size_t(last_)], p);
        for (int i = 0; i < Slots; ++i) {
            Slot& s = slots_[size_t(i)];
            if (s.rect.isEmpty())
                position(s, p);
            if (s.rect.contains(p)) {
                last_ = i;
                return element(s, p);
            }
        }
        last_ = (last_ + 1) % Slots;
        Slot& s = slots_[size_t(last_)];
        position(s, p);
        return element(s, p);
    }

    // The slot used last (-1 before the first access); for tests.
    int lastSlot() const { return last_; }
    // The tile rect a slot holds (empty while unpositioned); for tests.
    IRect slotRect(int slot) const { return slots_[size_t(slot)].rect; }

private:
    struct Slot {
        std::optional<Cursor> cursor;
        IRect rect;
    };

    static void position(Slot& s, const IPoint& p)
    {
        const int tx = p.x >> TileShift, ty = p.y >> TileShift;
        s.cursor->switchTo(IPoint(tx, ty));
        s.rect = IRect(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize);
    }

    static Element* element(const Slot& s, const IPoint& p)
    {
        return s.cursor->template dataAs<E>() + ((p.y & TileMask) * TileSize + (p.x & TileMask));
    }

    std::array<Slot, Slots> slots_;
    int last_ = -1;
};

} // namespace Ilvex::DataStorage
